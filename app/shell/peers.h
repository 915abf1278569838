// The parts of the program that are built beside the shell: the player
// bar, the two processing dialogs, the CD copy dialog, and the window
// layer's dialogs, file dialogs and 3D look. Until their files are in the
// tree the shell builds without them.
#pragma once

#include "platform/user.h"

#if __has_include("wave/player.h")
#include "wave/player.h"
#define MORVELO_HAVE_PLAYER 1
#else
#define MORVELO_HAVE_PLAYER 0
#endif

#if __has_include("processing/time_dialog.h") && __has_include("processing/filter_dialog.h")
#include "processing/filter_dialog.h"
#include "processing/time_dialog.h"
#define MORVELO_HAVE_PROCESSING_DIALOGS 1
#else
#define MORVELO_HAVE_PROCESSING_DIALOGS 0
#endif

#if __has_include("cdcopy/cdcopy.h") && __has_include("cdcopy/trackpos.h")
#include "cdcopy/cdcopy.h"
#include "cdcopy/trackpos.h"
#define MORVELO_HAVE_CDCOPY 1
#else
#define MORVELO_HAVE_CDCOPY 0
#endif

#if __has_include("platform/user_dialogs.h")
#include "platform/user_dialogs.h"
#define MORVELO_HAVE_DIALOGS 1
#else
#define MORVELO_HAVE_DIALOGS 0
#endif

#if __has_include("platform/ctl3d.h")
#include "platform/ctl3d.h"
#define MORVELO_HAVE_CTL3D 1
#else
#define MORVELO_HAVE_CTL3D 0
#endif

#if __has_include("platform/commdlg.h")
#include "platform/commdlg.h"
#define MORVELO_HAVE_COMMDLG 1
#else
#define MORVELO_HAVE_COMMDLG 0
#endif
