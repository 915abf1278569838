// What the main window opens and places: the player bar, the two
// processing dialogs and the CD copy dialog (all in the shell's library),
// and the window layer's dialogs, file dialogs and 3D look.
#pragma once

#include "cdcopy/cdcopy.h"
#include "cdcopy/trackpos.h"
#include "platform/commdlg.h"
#include "platform/ctl3d.h"
#include "platform/user.h"
#include "platform/user_dialogs.h"
#include "shell/filter_dialog.h"
#include "shell/player.h"
#include "shell/time_dialog.h"
