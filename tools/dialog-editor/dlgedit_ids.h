/* Menu commands and dialog controls of the dialog editor, shared by its
   resource script and its code. */
#ifndef DLGEDIT_IDS_H
#define DLGEDIT_IDS_H

#define IDM_OPEN 101
#define IDM_SAVE 102
#define IDM_EXIT 103
#define IDM_NEWDIALOG 104
#define IDM_STYLE 105
#define IDM_DELETE 106

#define IDC_DIALOGS 200

#define IDC_CTL_TEXT 301
#define IDC_CTL_ID 302
#define IDC_CTL_CLASS 303
#define IDC_CTL_STYLE 304

#endif
