/*
 * Translates between Qt key codes and the framework's virtual-key numbers. Letters, digits and F1
 * to F24 are mapped by offsets within their ranges, and the remaining keys through the
 * TECLAS_FIJAS table. Both directions search the same table, so where several Qt keys share one
 * virtual key, the reverse lookup gives the first of them.
 */
#include "framework/ui/intern/teclas.h"

#include <QKeyEvent>

#include "framework/ui/mensajes.h"

namespace
{

struct Cpar_tecla {
    int qt;
    int vk;
};

// Order matters for tecla_de_vk: VK_TAB maps back to Key_Tab rather than Key_Backtab, and
// VK_RETURN to Key_Return rather than Key_Enter.
constexpr Cpar_tecla TECLAS_FIJAS[] = {
    {Qt::Key_Escape, VK_ESCAPE},  {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Insert, VK_INSERT},  {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Home, VK_HOME},
    {Qt::Key_End, VK_END},        {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},    {Qt::Key_Down, VK_DOWN},     {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},  {Qt::Key_Shift, VK_SHIFT},   {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},       {Qt::Key_Space, VK_SPACE},   {Qt::Key_Comma, 0xBC},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Period, 0xBE},       {Qt::Key_Minus, 0xBD},       {Qt::Key_Plus, 0xBB},
};

} // namespace

int vk_de_tecla(const QKeyEvent& e)
{
    const int k = e.key();
    // Keypad keys are checked first, so keypad digits get their own consecutive range starting at
    // 0x60 instead of the top-row digit codes; keypad 5 gives 0x65.
    if (e.modifiers() & Qt::KeypadModifier) {
        if (k >= Qt::Key_0 && k <= Qt::Key_9)
            return 0x60 + (k - Qt::Key_0);
        switch (k) {
        case Qt::Key_Asterisk:
            return VK_MULTIPLY;
        case Qt::Key_Plus:
            return 0x6B;
        case Qt::Key_Minus:
            return 0x6D;
        case Qt::Key_Slash:
            return 0x6F;
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return VK_DECIMAL;
        default:
            break;
        }
    }
    // Letters map to the uppercase ASCII codes, so Key_C gives 'C' with or without Shift.
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return '0' + (k - Qt::Key_0);
    // F1 to F24 are consecutive on both sides, so the offset from F1 carries over directly.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return VK_F1 + (k - Qt::Key_F1);
    for (const Cpar_tecla& p : TECLAS_FIJAS)
        if (p.qt == k)
            return p.vk;
    // Keys that are neither in a range nor in the table have no virtual key.
    return 0;
}

int tecla_de_vk(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + (vk - '0');
    if (vk >= VK_F1 && vk < VK_F1 + 24)
        return Qt::Key_F1 + (vk - VK_F1);
    // Keypad digits map back to the ordinary Qt digit keys, so the keypad distinction is lost in
    // this direction.
    if (vk >= 0x60 && vk <= 0x69)
        return Qt::Key_0 + (vk - 0x60);
    if (vk == VK_MULTIPLY)
        return Qt::Key_Asterisk;
    // VK_DECIMAL always maps back to the period, never to the comma.
    if (vk == VK_DECIMAL)
        return Qt::Key_Period;
    for (const Cpar_tecla& p : TECLAS_FIJAS)
        if (p.vk == vk)
            return p.qt;
    return 0;
}
