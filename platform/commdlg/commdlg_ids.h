// Control ids of the file dialog's templates, the numbers the classic
// dialog gave them (programs that hook the dialog know them by these).
#pragma once

#define IDC_FILE_NAME_LABEL 0x442  // stc3
#define IDC_FILE_NAME 0x480        // edt1
#define IDC_FILES 0x460            // lst1
#define IDC_FOLDERS_LABEL 0x443    // stc4
#define IDC_FOLDER 0x440           // stc1: the folder shown
#define IDC_FOLDERS 0x461          // lst2
#define IDC_TYPES_LABEL 0x441      // stc2
#define IDC_TYPES 0x470            // cmb1
#define IDC_DRIVES_LABEL 0x444     // stc4
#define IDC_DRIVES 0x471           // cmb2
#define IDC_READ_ONLY 0x410        // chx1
