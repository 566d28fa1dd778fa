// Window messages as the framework dispatches them: the Win32 message, key and style numbers
// that handlers and stored layouts rely on, and the message record `Cmensaje`. No Qt.
#pragma once
#include <cstdint>

struct Hventana_;
/// A window handle: an opaque number that names a window while it exists (never
/// dereferenced); null is no window. A destroyed window's handle is never reused.
using Hventana = Hventana_*;

// Messages (Win32 numbers).
constexpr std::uint32_t WM_NULL = 0x0000;
constexpr std::uint32_t WM_CREATE = 0x0001;
constexpr std::uint32_t WM_DESTROY = 0x0002;
constexpr std::uint32_t WM_MOVE = 0x0003;
constexpr std::uint32_t WM_SIZE = 0x0005;
constexpr std::uint32_t WM_ACTIVATE = 0x0006;
constexpr std::uint32_t WM_SETFOCUS = 0x0007;
constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
constexpr std::uint32_t WM_ENABLE = 0x000A;
constexpr std::uint32_t WM_SETTEXT = 0x000C;
constexpr std::uint32_t WM_GETTEXT = 0x000D;
constexpr std::uint32_t WM_GETTEXTLENGTH = 0x000E;
constexpr std::uint32_t WM_PAINT = 0x000F;
constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_QUIT = 0x0012;
constexpr std::uint32_t WM_SHOWWINDOW = 0x0018;
constexpr std::uint32_t WM_CANCELMODE = 0x001F;
constexpr std::uint32_t WM_SETCURSOR = 0x0020;
constexpr std::uint32_t WM_GETMINMAXINFO = 0x0024;
constexpr std::uint32_t WM_DRAWITEM = 0x002B;
constexpr std::uint32_t WM_MEASUREITEM = 0x002C;
constexpr std::uint32_t WM_NOTIFY = 0x004E;
constexpr std::uint32_t WM_NCDESTROY = 0x0082;
constexpr std::uint32_t WM_NCPAINT = 0x0085;
constexpr std::uint32_t WM_NCACTIVATE = 0x0086;
constexpr std::uint32_t WM_KEYDOWN = 0x0100;
constexpr std::uint32_t WM_KEYUP = 0x0101;
constexpr std::uint32_t WM_CHAR = 0x0102;
constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
constexpr std::uint32_t WM_UNICHAR = 0x0109;
constexpr std::uint32_t WM_COMMAND = 0x0111;
constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
constexpr std::uint32_t WM_TIMER = 0x0113;
constexpr std::uint32_t WM_HSCROLL = 0x0114;
constexpr std::uint32_t WM_VSCROLL = 0x0115;
constexpr std::uint32_t WM_INITMENUPOPUP = 0x0117;
constexpr std::uint32_t WM_MENUCHAR = 0x0120;
constexpr std::uint32_t WM_CTLCOLOREDIT = 0x0133;
constexpr std::uint32_t WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr std::uint32_t WM_CTLCOLORSTATIC = 0x0138;
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
constexpr std::uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr std::uint32_t WM_MOUSELEAVE = 0x02A3;
constexpr std::uint32_t WM_CUT = 0x0300;
constexpr std::uint32_t WM_COPY = 0x0301;
constexpr std::uint32_t WM_PASTE = 0x0302;
constexpr std::uint32_t WM_CLEAR = 0x0303;
constexpr std::uint32_t WM_UNDO = 0x0304;
constexpr std::uint32_t WM_USER = 0x0400;

// Button, static and edit messages.
constexpr std::uint32_t BM_GETCHECK = 0x00F0;
constexpr std::uint32_t BM_SETCHECK = 0x00F1;
constexpr std::uint32_t STM_SETICON = 0x0170;
constexpr std::uint32_t EM_GETSEL = 0x00B0;
constexpr std::uint32_t EM_SETSEL = 0x00B1;
constexpr std::uint32_t EM_GETMODIFY = 0x00B8;
constexpr std::uint32_t EM_SETMODIFY = 0x00B9;
constexpr std::uint32_t EM_CANUNDO = 0x00C6;
constexpr std::uint32_t EM_SETREADONLY = 0x00CF;
constexpr std::uint32_t EM_LIMITTEXT = 0x00C5;
constexpr std::uint32_t EM_REPLACESEL = 0x00C2;

// Framework messages.
constexpr std::uint32_t WM_NOTIFICA = WM_USER + 18;    // 1042: application notification
constexpr std::uint32_t WM_TEXTO_ICONO = WM_USER + 13; // 1037: a control's icon text
constexpr std::uint32_t WM_TEXTO_TIP = WM_USER + 14;   // 1038: a button's tip text
constexpr std::uint32_t WM_LEE_ICONO = WM_USER + 52;   // 1076
constexpr std::uint32_t WM_LEE_TIP = WM_USER + 53;     // 1077
constexpr std::uint32_t WM_ORDEN = WM_USER + 273;      // 1297: framework command

// WM_SIZE kinds, WM_SYSCOMMAND codes, scroll codes.
constexpr std::uintptr_t SIZE_MINIMIZED = 1;
constexpr std::uintptr_t SC_CLOSE = 0xF060;
constexpr std::uintptr_t SC_OPACIDAD = 57344; // 57344..57360: opacity in steps of 20 %
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_LINEUP = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_ENDSCROLL = 8;

// Virtual keys.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_F1 = 0x70;
constexpr int VK_F8 = 0x77;
constexpr int VK_F9 = 0x78;
constexpr int VK_F12 = 0x7B;

// Mouse-message key flags (wParam).
constexpr std::uintptr_t MK_LBUTTON = 0x01;
constexpr std::uintptr_t MK_RBUTTON = 0x02;
constexpr std::uintptr_t MK_SHIFT = 0x04;
constexpr std::uintptr_t MK_CONTROL = 0x08;
constexpr std::uintptr_t MK_MBUTTON = 0x10;

// Window styles (only the bits the framework reads).
constexpr std::uint32_t WS_POPUP = 0x80000000;
constexpr std::uint32_t WS_CHILD = 0x40000000;
constexpr std::uint32_t WS_VISIBLE = 0x10000000;
constexpr std::uint32_t WS_DISABLED = 0x08000000;
constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000;
constexpr std::uint32_t WS_CAPTION = 0x00C00000;
constexpr std::uint32_t WS_BORDER = 0x00800000;
constexpr std::uint32_t WS_VSCROLL = 0x00200000;
constexpr std::uint32_t WS_HSCROLL = 0x00100000;
constexpr std::uint32_t WS_SYSMENU = 0x00080000;
constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080;
constexpr std::uint32_t WS_EX_LAYERED = 0x00080000;
constexpr std::uint32_t ES_CENTER = 0x0001;
constexpr std::uint32_t ES_RIGHT = 0x0002;
constexpr std::uint32_t ES_MULTILINE = 0x0004;
constexpr std::uint32_t ES_PASSWORD = 0x0020;
constexpr std::uint32_t ES_AUTOHSCROLL = 0x0080;
constexpr std::uint32_t ES_READONLY = 0x0800;
constexpr std::uint32_t ES_WANTRETURN = 0x1000;
constexpr std::uint32_t SBS_VERT = 0x0001;
constexpr std::uint32_t CS_DBLCLKS = 0x0008;

/// The answer a handler leaves in the record when it has none of its own.
constexpr std::intptr_t SIN_RESPUESTA = 50408897; // 0x3012DC1

/// Modal results: pending, and the codes of the message pump.
constexpr std::int32_t MODAL_PENDIENTE = -9;
constexpr std::int32_t MODAL_CERRADA = -1;    // the window closed or the program quits
constexpr std::int32_t MODAL_SISTEMA = -2;    // closed from the system menu
constexpr std::int32_t MODAL_ESCAPE = -3;     // Escape
constexpr std::int32_t MODAL_DESAPARECE = -4; // the watched window is gone

/// First automatic control id; ids from here on are never part of a qualified name.
constexpr std::int32_t ID_AUTOMATICO = 30000;

inline std::uint16_t palabra_baja(std::uintptr_t v)
{
    return static_cast<std::uint16_t>(v & 0xFFFF);
}
inline std::uint16_t palabra_alta(std::uintptr_t v)
{
    return static_cast<std::uint16_t>((v >> 16) & 0xFFFF);
}
/// Signed x and y packed as in mouse and move messages.
inline std::intptr_t empaqueta(int bajo, int alto)
{
    return static_cast<std::intptr_t>(static_cast<std::uint32_t>(
        (static_cast<std::uint32_t>(alto & 0xFFFF) << 16) | (bajo & 0xFFFF)));
}
inline int x_de(std::intptr_t l)
{
    return static_cast<std::int16_t>(l & 0xFFFF);
}
inline int y_de(std::intptr_t l)
{
    return static_cast<std::int16_t>((l >> 16) & 0xFFFF);
}

/// A window message as a handler receives it: window, message, wParam, lParam, the id of
/// the control it concerns, the answer to return (SIN_RESPUESTA: none) and three extra
/// words (list button messages carry the row under the mouse in the first).
struct Cmensaje {
    Hventana hwnd = nullptr;
    std::uint32_t mensaje = 0;
    std::uintptr_t wparam = 0;
    std::intptr_t lparam = 0;
    std::int32_t id = 0;
    std::intptr_t resultado = 0;
    std::intptr_t extra[3] = {0, 0, 0};

    Cmensaje() = default;
    Cmensaje(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l, std::int32_t i = 0,
             std::intptr_t marca = 0)
        : hwnd(h), mensaje(m), wparam(w), lparam(l), id(i), resultado(marca)
    {
    }
    /// Fills window, message and parameters; the other words become zero.
    void inicia(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
    {
        *this = Cmensaje(h, m, w, l);
    }
    /// A notification record: wParam = code x 65536 + control id (also in `id`).
    static Cmensaje comando(Hventana h, std::uint32_t m, int codigo, std::int32_t id,
                            std::intptr_t l);
};
