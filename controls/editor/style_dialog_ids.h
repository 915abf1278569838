/* Control identifiers of the four style dialogs, shared by their
   templates in velkat10.rc and their dialog procedures. */
#ifndef VELKAT10_STYLE_DIALOG_IDS_H
#define VELKAT10_STYLE_DIALOG_IDS_H

#define IDC_STYLE_LABELPOS 102 /* button: left empty, never read */
#define IDC_STYLE_LABELTYPE 103
#define IDC_STYLE_ID 104
#define IDC_STYLE_CAPTION 105
#define IDC_STYLE_SHAPE 106  /* button shape, text face, decoration type */
#define IDC_STYLE_EFFECT 107 /* text effect, decoration 3D type */
#define IDC_STYLE_WEIGHT 108
#define IDC_STYLE_SIZE 109   /* text size; the decoration's (empty) predefined list */
#define IDC_STYLE_CLRBACK 110
#define IDC_STYLE_SAMPLE 111 /* the decoration dialog's sample */

#endif
