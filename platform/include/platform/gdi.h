// GDI as the programs call it: device contexts, pens, brushes, fonts,
// bitmaps, device-independent bitmaps, drawing, block transfers and text.
// Coordinates are host ints (see windef.h); only MM_TEXT mapping exists.
#pragma once

#include "platform/region.h"
#include "platform/windef.h"

// ---- Objects ---------------------------------------------------------------

#pragma GCC visibility push(default)

constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
// Two names for one index: an object filled with this brush keeps whatever was already painted
// inside its outline.
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
// Index 9 is unassigned here, so the stock indices do not form an unbroken range.
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
// With this style a wide pen is kept within the bounding rectangle of a closed figure; other
// styles centre the width on the outline, so half of it falls outside.
constexpr int PS_INSIDEFRAME = 6;

constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;

// GetObject's answer for each kind.
constexpr int OBJ_PEN = 1;
constexpr int OBJ_BRUSH = 2;
constexpr int OBJ_DC = 3;
constexpr int OBJ_PAL = 5;
constexpr int OBJ_FONT = 6;
constexpr int OBJ_BITMAP = 7;
constexpr int OBJ_REGION = 8;
constexpr int OBJ_MEMDC = 10;

struct LOGPEN {
  UINT lopnStyle;
  // A POINT carries the width, and y is ignored. Width 0 asks for a line one pixel wide.
  POINT lopnWidth;  // x is the width
  COLORREF lopnColor;
};

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  // Its meaning depends on lbStyle: a hatch pattern for BS_HATCHED, a bitmap handle for
  // BS_PATTERN, and nothing for BS_SOLID or BS_NULL.
  int lbHatch;
};

struct BITMAP {
  int bmType;
  int bmWidth;
  int bmHeight;
  // Bytes from one row to the next, padding included. Monochrome rows fill whole 16-bit words, so
  // a width of 17 takes 2 words, or 4 bytes; at 32 bits per pixel the same width takes 68.
  // Multiply by bmHeight to size a buffer for GetBitmapBits.
  int bmWidthBytes;
  BYTE bmPlanes;
  BYTE bmBitsPixel;
  void* bmBits;
};
using LPBITMAP = BITMAP*;

// Counts the terminating zero, so a face name has at most 31 characters.
constexpr int LF_FACESIZE = 32;

struct LOGFONT {
  // The sign selects what is measured: a positive value is the cell height, a negative one the
  // character height (the cell less its internal leading), and 0 asks for a default size.
  int lfHeight;
  int lfWidth;
  int lfEscapement;
  int lfOrientation;
  int lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
};
using LPLOGFONT = LOGFONT*;

constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_EXTRALIGHT = 200;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_EXTRABOLD = 800;
constexpr int FW_HEAVY = 900;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE OEM_CHARSET = 255;

constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_STRING_PRECIS = 1;
constexpr BYTE OUT_CHARACTER_PRECIS = 2;
constexpr BYTE OUT_STROKE_PRECIS = 3;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_CHARACTER_PRECIS = 1;
constexpr BYTE CLIP_STROKE_PRECIS = 2;

constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;

constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
// The family sits in the high four bits and the pitch in the low bits, so one of each can be
// joined with OR: FIXED_PITCH with FF_MODERN gives 0x31.
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

struct TEXTMETRIC {
  // Equals tmAscent plus tmDescent. tmInternalLeading is part of it, but tmExternalLeading is not,
  // so line spacing is tmHeight + tmExternalLeading.
  int tmHeight;
  int tmAscent;
  int tmDescent;
  int tmInternalLeading;
  int tmExternalLeading;
  int tmAveCharWidth;
  int tmMaxCharWidth;
  int tmWeight;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmPitchAndFamily;  // TMPF_FIXED_PITCH set means variable pitch
  BYTE tmCharSet;
  int tmOverhang;
  int tmDigitizedAspectX;
  int tmDigitizedAspectY;
};
using LPTEXTMETRIC = TEXTMETRIC*;

// The same bit has opposite senses in the two structures: in LOGFONT, 0x01 is FIXED_PITCH and
// requests equal widths, while in TEXTMETRIC it marks a font of varying widths. Do not copy the
// pitch bits across unchanged.
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

HGDIOBJ GetStockObject(int index);
// An object must not be deleted while it is selected into a DC. Put back the handle that
// SelectObject returned first, then delete.
BOOL DeleteObject(HGDIOBJ object);
// `size` is in bytes of the structures declared here, whose fields are host ints, so pass sizeof
// rather than a fixed number from the 16-bit layouts.
int GetObject(HGDIOBJ object, int size, void* buffer);
BOOL UnrealizeObject(HGDIOBJ object);

HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                 BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                 BYTE pitchAndFamily, LPCSTR faceName);
HFONT CreateFontIndirect(const LOGFONT* font);

// ---- Bitmaps ---------------------------------------------------------------

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
// The format follows the DC. A new memory DC holds a monochrome bitmap, so passing that DC gives a
// monochrome result; pass the screen or window DC to get colour. Check for 0, since creating a
// bitmap can fail when memory is short.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateDiscardableBitmap(HDC dc, int width, int height);
// Bitmap bits in the device-dependent layout: monochrome rows of 16-bit
// words, most significant bit first, 1 = white; colour rows of 32-bit
// pixels 0x00RRGGBB.
LONG GetBitmapBits(HBITMAP bitmap, LONG count, void* bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits);

// ---- Device-independent bitmaps ---------------------------------------------
// Stored structures, byte for byte as in bitmap files.

#pragma pack(push, 1)
struct BITMAPFILEHEADER {
  // Packing matters here: with natural alignment bfSize would move from offset 2 to 4 and the
  // structure would grow from 14 to 16 bytes, shifting each later field read from a file.
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)

// Its sizes are unsigned 16-bit words, unlike the signed 32-bit ones of BITMAPINFOHEADER, so a
// negative height cannot be expressed. Read bcSize before choosing either layout, because the
// width and height fields differ in size.
struct BITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
};

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  // Positive means the rows are stored bottom first, negative means top first. Take the absolute
  // value before computing sizes. Rows are padded to 4 bytes, so 10 pixels at 8 bits take 12
  // bytes.
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  // 0 stands for the full table of the bit depth, for example 256 entries at 8 bits, and not for
  // an empty one. This count is needed to find where the pixels start in a packed DIB.
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct RGBTRIPLE {
  BYTE rgbtBlue;
  BYTE rgbtGreen;
  BYTE rgbtRed;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // Stands for a table of varying length, so sizeof(BITMAPINFO) covers just one entry. A full
  // 8-bit table needs 40 + 256 * 4 = 1064 bytes.
  RGBQUAD bmiColors[1];
};

struct BITMAPCOREINFO {
  BITMAPCOREHEADER bmciHeader;
  // Entries are 3 bytes, not 4, so a full 8-bit table ends at 12 + 256 * 3 = 780. Indexing it as
  // RGBQUAD would pick wrong colours.
  RGBTRIPLE bmciColors[1];
};

static_assert(sizeof(BITMAPFILEHEADER) == 14 && sizeof(BITMAPCOREHEADER) == 12 && sizeof(BITMAPINFOHEADER) == 40);

using LPBITMAPINFO = BITMAPINFO*;
using LPBITMAPINFOHEADER = BITMAPINFOHEADER*;

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr UINT DIB_RGB_COLORS = 0;
// The colour table then holds 16-bit palette indices instead of RGB entries, which also changes
// its size and the offset of the pixels after it.
constexpr UINT DIB_PAL_COLORS = 1;
constexpr DWORD CBM_INIT = 4;

// The header may be a BITMAPINFOHEADER or a BITMAPCOREHEADER (told apart by
// its size field). Results are scan lines drawn, 0 on failure.
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
// startScan and scanLines describe the band held in `bits`, so a large image can be sent in pieces
// while the header still describes the whole. Source and destination have the same size;
// StretchDIBits is the one that scales.
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, int width, int height, int xSrc, int ySrc, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage);
// `header` gives the size of the new bitmap, while `info` describes the format of `bits`. The
// pixels are used when `init` has CBM_INIT; otherwise the contents are left undefined.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
              UINT usage);

// ---- Device contexts --------------------------------------------------------

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Returns the object that was selected before. Keep it and select it back before deleting the new
// object or the DC.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// A region of 0 removes the clip set by the program; the DC's visible region still limits drawing.
int SelectClipRgn(HDC dc, HRGN region);
int SaveDC(HDC dc);
// Takes the number SaveDC returned, or a negative number counting back from the latest save, -1
// being the latest. Restoring an older state discards those saved after it.
BOOL RestoreDC(HDC dc, int saved);

constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMBRUSHES = 16;
constexpr int NUMPENS = 18;
constexpr int NUMFONTS = 22;
constexpr int NUMCOLORS = 24;
constexpr int TECHNOLOGY = 2;
constexpr int RASTERCAPS = 38;
constexpr int ASPECTX = 40;
constexpr int ASPECTY = 42;
constexpr int ASPECTXY = 44;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int NUMRESERVED = 106;
constexpr int COLORRES = 108;
constexpr int DT_RASDISPLAY = 1;
constexpr int RC_BITBLT = 0x0001;
constexpr int RC_DI_BITMAP = 0x0080;
constexpr int RC_DIBTODEV = 0x0200;
constexpr int RC_STRETCHBLT = 0x0800;
constexpr int RC_STRETCHDIB = 0x2000;
int GetDeviceCaps(HDC dc, int index);

// Each code less 1 is a truth table in which bit (pen * 2 + destination) gives the result.
// R2_COPYPEN is 13, and 12 is binary 1100: set exactly where the pen bit is 1. R2_XORPEN is 7, and
// 6 is 0110: set where pen and destination differ.
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
// No RGB colour equals this, because its top byte is set while an RGB value leaves that byte 0;
// white is 0x00FFFFFF.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
// Contains the TA_RIGHT bit, as TA_BASELINE contains TA_BOTTOM. Mask with the larger value and
// compare: (align & TA_CENTER) == TA_RIGHT, since testing the single bit also matches centred
// text.
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);

// Decides what happens to rows and columns lost in shrinking: this mode ANDs them into their
// neighbours and keeps black details, WHITEONBLACK ORs them and keeps white ones, and COLORONCOLOR
// drops them, which suits colour images.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
constexpr int STRETCH_ORSCANS = WHITEONBLACK;
constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);

constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);

constexpr int MM_TEXT = 1;
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
// The 16-bit API packs the previous origin into a DWORD (x low, y high).
DWORD SetViewportOrg(HDC dc, int x, int y);
DWORD SetWindowOrg(HDC dc, int x, int y);
DWORD GetViewportOrg(HDC dc);
DWORD GetWindowOrg(HDC dc);
DWORD GetDCOrg(HDC dc);
BOOL DPtoLP(HDC dc, POINT* points, int count);
BOOL LPtoDP(HDC dc, POINT* points, int count);

// Packed in 16-bit halves, so each half must be sign-extended: (-5, 10) comes back as 0x000AFFFB.
// Host coordinates beyond 16 bits do not fit; MoveToEx hands back a full POINT.
DWORD GetCurrentPosition(HDC dc);
HGDIOBJ GetCurrentObject(HDC dc, UINT kind);

// ---- Clipping ----------------------------------------------------------------

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
int GetClipBox(HDC dc, RECT* rect);
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rect);

// ---- Drawing -----------------------------------------------------------------

DWORD MoveTo(HDC dc, int x, int y);  // previous position, x low, y high
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// The end point itself is not drawn, but it becomes the current position, so chained calls do not
// paint the joints twice, which matters with R2_XORPEN.
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
// The right and bottom edges are excluded: left 0 and right 10 cover columns 0 to 9.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// The start and end points need not lie on the ellipse; the lines from its centre through them fix
// the ends. The curve runs counterclockwise, and equal points give the full ellipse.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
// In the original API these three belong to the window manager; they are
// plain brush fills, so they live with the painter.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
// Applying it twice to the same rectangle restores the pixels.
void InvertRect(HDC dc, const RECT* rect);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL PaintRgn(HDC dc, HRGN region);

// ---- Block transfers -----------------------------------------------------------

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Only the truth-table byte (bits 16-23) of a raster operation is used:
// bit (pattern * 4 + source * 2 + destination) gives the result.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// The source matters unless the table byte is the same for source 0 and 1, that is ((b >> 2) ^ b)
// & 0x33 is 0. PATCOPY's 0xF0 gives 0 and needs no source DC; SRCCOPY's 0xCC gives 0x33 and does.
// Going from monochrome to colour, 0 bits take the destination's text colour and 1 bits its
// background colour.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
// Opposite signs in the source and destination widths mirror the image left to right, and opposite
// signs in the heights turn it upside down.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop);

// ---- Text ------------------------------------------------------------------------

constexpr UINT ETO_GRAYED = 0x0001;
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);
// `dx`, when given, holds `count` distances from one character cell to the next and replaces the
// font's own widths. ETO_OPAQUE fills `rect` with the background colour, and ETO_CLIPPED confines
// the text to it.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* dx);
DWORD GetTextExtent(HDC dc, LPCSTR text, int count);  // width low, height high
BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* size);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
int GetTextFace(HDC dc, int count, LPSTR face);
// Both ends are included, so `widths` needs last - first + 1 entries: 26 for 'A' (65) to 'Z' (90).
BOOL GetCharWidth(HDC dc, UINT first, UINT last, int* widths);
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextCharacterExtra(HDC dc);
DWORD GetTabbedTextExtent(HDC dc, LPCSTR text, int count, int tabCount, const int* tabStops);
// Tab stops are measured from tabOrigin, not from x, so a line drawn in several pieces keeps its
// columns when each piece passes the same origin.
LONG TabbedTextOut(HDC dc, int x, int y, LPCSTR text, int count, int tabCount, const int* tabStops, int tabOrigin);

constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
// Like DT_BOTTOM, takes effect together with DT_SINGLELINE.
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
// Bits 8 to 15 of the format then carry the tab width, overlapping the four flags below. A width
// of 4 is 0x0400, the same bit as DT_CALCRECT, so they cannot be combined.
constexpr UINT DT_TABSTOP = 0x0080;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_EXTERNALLEADING = 0x0200;
// Measures without drawing and writes the needed size into `rect`, which is why DrawText takes a
// rectangle it can modify.
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
// Draws formatted text in a rectangle; returns the height of the text.
// The original API has it in the window manager; it is text layout, so it
// lives with the painter.
int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);

// ---- Palettes (a true-colour screen needs none; kept for the calls) ---------------

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL background);
UINT RealizePalette(HDC dc);
COLORREF GetNearestColor(HDC dc, COLORREF color);

#pragma GCC visibility pop
