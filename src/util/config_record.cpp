// config_record.cpp -- The configuration record of the run.
#include "util/config_record.h"

namespace tarvel {

ConfigRecord Config;
ConfigCompanions Derived;

}  // namespace tarvel
