// Ids shared by lookup.rc and the lookup test.
#pragma once

#define IDM_OPEN 1107
#define IDS_HELLO 1
#define IDS_CUT 2
#define IDS_FAR 300
#define IDD_NUMBERED 77
