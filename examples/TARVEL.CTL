; TARVEL.CTL -- a sample configuration showing every keyword.
;
; The lines without ";" configure the example BBS that
; examples/make-example.sh builds (drive C: is its folder c/, mapped by
; TARVEL_DRIVE_C=...). Lines that start with ";" followed directly by a
; keyword are optional settings: remove the ";" to use one. Keywords may be
; written in any case; a value is read up to 39 characters after the blank
; (longer paths without a blank are kept whole). Numbers may be decimal or
; hexadecimal after "$". $[NAME] in a path is the environment variable NAME.
; Each keyword, its limits and its error code: man tarvel.ctl (5).

; ===== The BBS ==============================================================
; The BBS package whose area files are read (required): MAXIMUS200,
; MAXIMUS300, PROBOARD130, PROBOARD200, REMOTEACCESS111, REMOTEACCESS200,
; REMOTEACCESS250, QUICKBBS276, QUICKBBS280, SUPERBBS100 or FLSEARCH.CTL.
BBS FLSEARCH.CTL
; The directory of the BBS's data files (required; must exist, else 460).
BBSPATH C:\BBS\
; The areas' file lists are FILES.1, FILES.2 ... in this directory instead
; of each area's FILES.BBS (462 when missing).
;FILESBBSPATH C:\BBS\FILELIST\
; REMOTEACCESS200: the file database root (HDR\, TXT\); file-database mode.
;FILEBASEPATH C:\RA\FDB\
; Working files of the run (464 when missing). Default: current directory.
TEMPPATH C:\BBS\TEMP\
; Group lines below take effect (ProBoard 2.00, RemoteAccess 2.x only).
;USEGROUPS

; ===== Which areas go where =================================================
; Lists of area numbers (1 = first area of the BBS's area file) and ranges,
; separated by single blanks: "3 5 9-12". Maximus also takes "@Area name".
; INCL/EXCL: all four outputs (lists, FILES.IDX, FREQ list, announcement).
;EXCL 40-60
;INCL 45
; Only the allfiles/newfiles lists.
;EXCLAREA 12
;INCLAREA 12
; Only ProBoard's FILES.IDX.
;EXCLFILESIDXPB 7
;INCLFILESIDXPB 7
; Only the FREQ list.
;EXCLFREQ 4
;INCLFREQ 4
; Only the announcement.
;EXCLPKT 2
;INCLPKT 2
; CD-ROM areas: listed even when not mounted; size and date from FILES.BBS.
INCLCDROM 4
;EXCLCDROM 4
; Groups 1 to 1040 (with USEGROUPS), for all four outputs ...
;EXCLGROUP 9
;INCLGROUP 9
; ... or for one of them.
;EXCLGROUPLIST 9
;INCLGROUPLIST 9
;EXCLGROUPFILESIDXPB 9
;INCLGROUPFILESIDXPB 9
;EXCLGROUPFREQ 9
;INCLGROUPFREQ 9
;EXCLGROUPPKT 9
;INCLGROUPPKT 9
; Accepted from older configurations; no effect.
;EXCLGROUPMAXFILES 1
;INCLGROUPMAXFILES 1

; ===== The lists ============================================================
; The allfiles and newfiles lists; ".LST" is added. No name, no list.
ALLFILE C:\BBS\LISTS\ALLFILES
NEWFILE C:\BBS\LISTS\NEWFILES
; A file is new when at most this many days old (0-255; default 30; 552).
NEWDAYS 14
; Characters that mark a long-description continuation line in FILES.BBS
; (blanks, then the character). Repeat the line to add more.
LONGDESC |
; Leave comment and text lines of FILES.BBS out of the allfiles list.
;KILLTEXT
; Leave files that are listed but not on disk out of the lists.
;KILLMISS
; Shown for a missing file instead of size and date (20 characters).
MISSING <MISSING>
; Remove leading blanks from descriptions.
;STRIPLEADING

; ===== The look of the lists ================================================
; Date form 0-11 (default 0 = 05-Mar-1995; 1 DD-MM-YYYY, 2 MM-DD-YYYY,
; 3 DD-Mon-YY, 4 DD-MM-YY, 5 MM-DD-YY, 6-11 the same with "/"; 556 above 11).
FILEDATE 0
; File names: 0 upper case (default), 1 lower case, 2 name case.
FILENAMECASE 0
; Wrap descriptions at this column (at least 20, 20-33 mean 79; 557).
WRAP 79
; Size unit of the totals and macros: B, K or M (default M).
NOTATION K
; Box-drawing characters of descriptions, kept aligned after a counter.
;BOXCHAR +
; The download counter "[42]" at the start of a FILES.BBS description.
BEGDWNLDCOUNTER [
ENDDWNLDCOUNTER ]
; Show every entry's counter (files without one get [00]); feeds TOPDOWNLOAD.
ADDDWNLDCOUNTER
; Or remove the counters from the descriptions (wins over ADDDWNLDCOUNTER).
;STRIPDWNLDCOUNTER
; Digits of the counter written (default 2).
LENGTHDWNLDCOUNTER 2
; Fill the counter with blanks instead of zeros.
;FILLSPACEDWNLDCOUNTER

; ===== List headers, area headers and tails =================================
; Copied unchanged after the list's heading (530, 531).
ALLHEAD C:\BBS\TEMPLATES\ALLHEAD.ASC
NEWHEAD C:\BBS\TEMPLATES\NEWHEAD.ASC
; Copied unchanged at the end of the list (532, 533).
ALLTAIL C:\BBS\TEMPLATES\ALLTAIL.ASC
NEWTAIL C:\BBS\TEMPLATES\NEWTAIL.ASC
; Area header before each area, with @-macros (534, 535).
ALLAREA C:\BBS\TEMPLATES\ALLAREA.ASC
NEWAREA C:\BBS\TEMPLATES\NEWAREA.ASC
; Area tail after each area, with @-macros (538, 539).
ALLAREATAIL C:\BBS\TEMPLATES\ALLATAIL.ASC
NEWAREATAIL C:\BBS\TEMPLATES\NEWATAIL.ASC
; Totals at the end of the list, with @-macros (536, 537).
ALLTOTALTAIL C:\BBS\TEMPLATES\ALLTOTAL.ASC
NEWTOTALTAIL C:\BBS\TEMPLATES\NEWTOTAL.ASC
; Folders of per-area headers HDRn.ASC and tails TAIn.ASC for area n.
ALLAREAHDRPATH C:\BBS\TEMPLATES\
;NEWAREAHDRPATH C:\BBS\TEMPLATES\NEW\
;ALLAREATAILPATH C:\BBS\TEMPLATES\
;NEWAREATAILPATH C:\BBS\TEMPLATES\NEW\
; Layout 0-3: 0 templates, else a built-in box; 1 built-in box and totals;
; 2 double box with column titles; 3 box with number and level, no tail.
TYPEOFAREAHEADER 0
; Without a template (type 0): no built-in area header ...
;EXCLDEFAULTAREAHDR
; ... no built-in area totals line ...
;NOAREATOTALS
; ... and no built-in totals line at the end of each list.
;NOTOTALS

; ===== Announcing new files =================================================
; The packet goes here as XXXXXXXX.PKT for the tosser (463). No PKTPATH, no
; announcement. The files since the last run are announced.
PKTPATH C:\BBS\OUTBOUND\
; The packet's and the messages' addresses (551, 550).
FROMADDR 2:280/1
TOADDR 2:280/2
; The packet password of the tosser's link (8 characters).
;PKTPASSWORD SECRET
; The echo area (30 characters); without AREATAG the messages are netmail.
AREATAG TARVEL.EXAMPLE
; Sender and addressee (35 characters each).
FROMNAME Tarvel
TONAME All
; Subject and origin line (60 characters, 39 read from the line).
SUBJECT New files this week
ORIGIN The Tarvel Example BBS, 2:280/1
; The name of the BBS (35 characters).
BBSNAME The Tarvel Example BBS
; Text at the start and at the end of each message (540, 541).
PKTHDR C:\BBS\TEMPLATES\PKTHDR.TXT
PKTTAIL C:\BBS\TEMPLATES\PKTTAIL.TXT
; Split messages at this many thousand bytes (0-64; default 16; 554).
MAXMESSAGESIZE 16
; How far back the first announcement looks, in days (default 14; 553).
DEFAULTNEWDAYS 14

; ===== Side lists ===========================================================
; The download directories, one per area, for the mailer's FREQ processor.
FREQFILE C:\BBS\LISTS\FREQ.TXT
; FREQ and missing lists show host paths (/srv/bbs/...) for Linux mailers.
;HOSTPATHS
; Files listed but not on disk; grows from run to run ...
MISSINGFILE C:\BBS\LISTS\MISSING.TXT
; ... unless it is started afresh each run.
;KILLMISSINGFILE
; ProBoard's FILES.IDX (PROBOARD130 and PROBOARD200 only).
;FILESIDX C:\PB\FILES.IDX
; Every allfiles entry as one JSON object per line (UTF-8).
;JSONFILE C:\BBS\LISTS\ALLFILES.JSONL

; ===== Reports (.ANS, .ASC, .AVT and .RIP each) =============================
; One row per area with its files and size (620).
AREAOVERVIEW C:\BBS\LISTS\OVERVIEW
; The most downloaded files (621); needs the counter settings above.
TOPDOWNLOAD C:\BBS\LISTS\TOPDL
; Rows of the top-downloads report (1-100).
TOPFILES 5

; ===== Header blocks ========================================================
; Writes a header block (form TYPEOFAREAHEADER 1-3) at the top of every
; listed area's own FILES.BBS, once; form 3 keeps the area's totals fresh.
;ADDHEADER

; ===== Packing ==============================================================
; Archiver of each list: ARJ, ZIP, LHA, ARC, ZOO, UC2 or RAR (558, 559).
;ALLPACK ZIP
;NEWPACK ARJ
; The archive's name (default: the list's name).
;COMPALLFILE C:\BBS\LISTS\ALLFILES
;COMPNEWFILE C:\BBS\LISTS\NEWFILES
; Up to five more files packed with each list (must exist; 560, 561).
;ADDALLFILE C:\BBS\LISTS\FREQ.TXT
;ADDNEWFILE C:\BBS\LISTS\FREQ.TXT
; Self-extracting archives, where the host has a tool for them.
;ALLSFX
;NEWSFX
; Delete each list once its archive is made and checked.
;KILLALL
;KILLNEW
