/* The style bits of the library's four control classes, by the names the
   dialog-editor interface writes into resource scripts. Plain #define
   lines, so that resource scripts can include this header as well as C
   and C++ code. */
#ifndef VELKAT10_VELSTYLE_H
#define VELKAT10_VELSTYLE_H

/* Text effect styles: bits 8-10 of buttons, texts and numeric edits; the
   first four are also the 3D types of decorations (bits 8-9). */
#define BUTTEXT_FLAT 0x0000
#define BUTTEXT_IMPRESS 0x0100
#define BUTTEXT_OUTPRESS 0x0200
#define BUTTEXT_SHADOW 0x0300
#define BUTTEXT_DARKIMPRESS 0x0400
#define BUTTEXT_BRIGHTOUTPRESS 0x0500
#define BUTTEXT_ORANGEIMPRESS 0x0600
#define BUTTEXT_YELLOWIMPRESS 0x0700
/* Texture behind texts and numeric edits (bit 11). */
#define BUTTEXT_CLRBACK 0x0800

/* "VelBut" plate shapes (bits 0-1) and the always-pressed bit. */
#define BUT_NORMALBOX 0x0000
#define BUT_LEFTRHOMBUS 0x0001
#define BUT_RIGHTRHOMBUS 0x0002 /* draws no plate */
#define BUT_ROUNDBOX 0x0003
#define BUT_ALWAYSPRESSED 0x8000

/* "VelText" and "VelNumEdit" faces (bits 0-1) and weights (bits 2-3);
   the size index is bits 12-15. */
#define TEXT_ARIEL 0x0000
#define TEXT_ROMAN 0x0001
#define TEXT_SYSTEM 0x0002
#define TEXT_WINGDING 0x0003
#define TEXT_NORMAL 0x0000
#define TEXT_BOLD 0x0004
#define TEXT_ITALIC 0x0008
#define TEXT_ITALICBOLD 0x000C

/* "VelDeco" types (bits 0-1). */
#define DECO_RAINBOW 0x0000
#define DECO_TRIANGLE 0x0001
#define DECO_FRACGEN 0x0002
#define DECO_CHAOS 0x0003

#endif
