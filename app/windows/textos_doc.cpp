// The document window's text and colour utilities for the selected concepts (9151, 9833,
// 9817, 9818, 9819).
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

#include "app/budget/Ccontab.h"
#include "app/budget/Cpresupuesto.h"
#include "app/navigation/textos_conceptos.h"
#include "app/windows/venDOC.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/graphics/gdi.h"
#include "framework/sys/regini.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/diacom.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/sisven.h"

namespace
{

// Converts a translated C string to a QString through a_utf8; a null pointer becomes an empty
// string.
QString qt_tx(const char* t)
{
    return QString::fromStdString(a_utf8(t ? t : ""));
}

// The case conversion dialog: 0 accepted with the mode and boxes, 1 cancelled. Without a
// person the answer point answers it (window "panmaymin": the mode, or a negative value to
// cancel; the text, when given, holds "r" and/or "t" for the boxes).
int dialogo_caso(QWidget* padre, int n, int& modo, bool& res, bool& tex)
{
    const char* titulo = LEN("Conversión mayúsculas - minúsculas");
    std::int32_t valor = 0;
    std::string texto;
    const Cpregunta p{"panmaymin", titulo, nullptr};
    // With a person that answers on its own, no widget is built. The answer value is the mode, and
    // the optional text sets the two boxes.
    if (persona().responde(p, valor, &texto)) {
        // Any value outside 0..2 counts as a cancel, so a negative answer cancels as the comment
        // above says.
        if (valor < 0 || valor > 2)
            return 1;
        modo = valor;
        // An empty answer text leaves `res` and `tex` as the caller passed them. In orden_textos
        // these are the last saved settings.
        if (!texto.empty()) {
            res = texto.find('r') != std::string::npos;
            tex = texto.find('t') != std::string::npos;
        }
        // Even an answered dialog counts as cancelled when neither box ends up set, which matches
        // the interactive rule that one box must be ticked.
        return res || tex ? 0 : 1;
    }
    QDialog d(padre);
    d.setObjectName("panmaymin");
    d.setWindowTitle(qt_tx(titulo));
    // Every widget is given `d` as parent, so all of them are destroyed with the stack dialog when
    // the function returns.
    auto* capa = new QVBoxLayout(&d);
    capa->addWidget(new QLabel(
        qt_tx(LEN("Indique el tipo de operación que desea realizar\nasi como si desea que se "
                  "modifique el resumen\nó el texto largo de cada concepto seleccionado")),
        &d));
    capa->addWidget(
        new QLabel(qt_tx(formatea("%s: %d", LEN("Conceptos seleccionados"), n)), &d));
    auto* grupo = new QButtonGroup(&d);
    const char* modos[] = {LEN("Poner en minúsculas"), LEN("Poner en MAYÚSCULAS"),
                           LEN("Capitalizar (1ª letra en Mayúsculas)")};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(qt_tx(modos[i]), &d);
        r->setChecked(i == modo);
        // Button ids are 200 plus the mode, so `checkedId() - 200` gives the mode back. For
        // example, "Poner en MAYÚSCULAS" has id 201, which gives mode 1.
        grupo->addButton(r, 200 + i);
        capa->addWidget(r);
    }
    auto* caja_res = new QCheckBox(qt_tx(LEN("Aplicar sobre el resumen (texto corto)")), &d);
    auto* caja_tex = new QCheckBox(qt_tx(LEN("Aplicar sobre el texto largo")), &d);
    caja_res->setChecked(res);
    caja_tex->setChecked(tex);
    capa->addWidget(caja_res);
    capa->addWidget(caja_tex);
    auto* botones = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, &d);
    capa->addWidget(botones);
    // Accept is refused while both boxes are clear. The dialog stays open after the warning, so an
    // Accepted result always carries at least one ticked box.
    QObject::connect(botones, &QDialogButtonBox::accepted, &d, [&] {
        if (!caja_res->isChecked() && !caja_tex->isChecked()) {
            (void)persona().mensaje(
                Ctipo_mensaje::avisa, titulo,
                LEN("Debe marcar la opción de \"sobre resumen\" o \"sobre texto\""));
            return;
        }
        d.accept();
    });
    QObject::connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(botones, &QDialogButtonBox::helpRequested, &d,
                     [] { muestra_ayuda("cubrel/mencon.htm"); });
    if (d.exec() != QDialog::Accepted)
        return 1;
    modo = grupo->checkedId() - 200;
    res = caja_res->isChecked();
    tex = caja_tex->isChecked();
    return 0;
}

// Writes the low byte of the COLORREF first, then the middle byte, then the high byte, as two hex
// digits each. For example, 0x00332211 becomes "112233".
std::string hex_color(COLORREF c)
{
    return formatea("%02X%02X%02X", static_cast<unsigned>(c & 0xFF),
                    static_cast<unsigned>((c >> 8) & 0xFF), static_cast<unsigned>((c >> 16) & 0xFF));
}

// Reverses hex_color. The first six characters are read as hex, and the first byte pair goes to
// the low byte. For example, "112233" gives 0x112233, which becomes 0x11 | 0x2200 | 0x330000 =
// 0x332211.
COLORREF color_hex(const std::string& t)
{
    // Shorter texts, including an empty format colour, give 0.
    if (t.size() < 6)
        return 0;
    const unsigned long v = std::strtoul(t.substr(0, 6).c_str(), nullptr, 16);
    return static_cast<COLORREF>(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
}

} // namespace

// Runs the text and colour commands on the selected concepts. Each cancel returns 1 before any
// refresh. Every other path, including an error, shows `e` and refreshes the document window with
// code 2.
int venDOC::orden_textos(std::int32_t id)
{
    Cpresupuesto& doc = *m_documento;
    lee_seleccion();
    const std::vector<std::int32_t> ides = conceptos_seleccion();
    int e = 0;
    switch (id) {
    case 9151: {
        if (!doc.modo_edicion) {
            e = error_mensaje("%s", LEN("La base de datos no está en edición"));
            break;
        }
        // "48" is the initial content of the editable field. The user's edit comes back in the
        // same buffer and is read with atoi.
        char maximo[256] = "48";
        const int b = pregunta_texto(m_hwnd, LEN("Copia resumenes del texto"),
                                     LEN("Copia el resumen del texto de todos los conceptos "
                                         "seleccionados."),
                                     maximo, LEN("Trunca"), LEN("Abrevia"), LEN("Cancelar"));
        // Only the first two buttons go on. Button 0 truncates and button 1 abbreviates, so `b ==
        // 1` selects abbreviation.
        if (b != 0 && b != 1)
            return 1;
        e = copia_resumenes(doc, ides, std::atoi(maximo), b == 1);
        break;
    }
    case 9833: {
        // The dialog starts from the last saved choice, which is lowercase mode 2 with both boxes
        // on when nothing has been saved yet. The choice is saved again only after an accept.
        int modo = inilee_entero("panmaymin", "modo", 2);
        bool res = inilee_entero("panmaymin", "res", 1) != 0;
        bool tex = inilee_entero("panmaymin", "tex", 1) != 0;
        if (ides.empty()) {
            e = error_mensaje("%s", LEN("No se han seleccionado conceptos"));
            break;
        }
        if (dialogo_caso(widget_ventana(m_hwnd), static_cast<int>(ides.size()), modo, res, tex) != 0)
            return 1;
        (void)inigraba_entero("panmaymin", "modo", modo);
        (void)inigraba_entero("panmaymin", "res", res ? 1 : 0);
        (void)inigraba_entero("panmaymin", "tex", tex ? 1 : 0);
        e = convierte_textos(doc, ides, modo, res, tex);
        break;
    }
    default: {
        // Command 9817 gives mode 1 (text colour), 9818 gives mode 2 (background) and 9819 gives
        // mode 3 (clear). Mode 3 skips the dialog and passes an empty colour.
        const int modo = id - 9816; // 1 text, 2 background, 3 clear
        std::string color;
        if (modo != 3) {
            std::string letra, fondo;
            if (!ides.empty()) {
                // The dialog starts from the colour stored in the "format" field of the first
                // selected concept. With no selection, both colours stay empty and the dialog
                // starts at 0.
                const Cdato& f = doc.conceptos().lee_campo_ide_dato(ides.front(), "format");
                lee_colores(f.texto() ? f.texto() : "", letra, fondo);
            }
            COLORREF c = color_hex(modo == 1 ? letra : fondo);
            if (dialogo_color(m_hwnd, &c,
                              modo == 1 ? LEN("Color de letra del concepto")
                                        : LEN("Color fondo del concepto"),
                              nullptr, true) != 0)
                return 1;
            color = hex_color(c);
        }
        e = pon_colores(doc, ides, modo, color);
        break;
    }
    }
    (void)muestra_error(e);
    actualiza(2);
    return 1;
}
