/*
 * Shows the long text (field "tex") of the owner's current concept in editor 200 and writes each
 * edit the editor reports. It imports and exports text files, restores the text last loaded,
 * copies it to the parallel window's text panel and steps both windows together. carga reloads the
 * concept, the editability and the enabled buttons on creation and on each notification. graba is
 * the single path that writes the field: editor messages reach it directly, and import, undo and
 * copy reach it through pon_texto.
 */
#include "app/windows/venTEX.h"

#include <cstdio>

#include "app/budget/Cpresupuesto.h"
#include "app/windows/docpeq.h"
#include "app/windows/paneles_datos.h"
#include "app/windows/venDOC.h"
#include "framework/core/Cadena.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/sys/Archivo.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/diacom.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"

namespace
{
constexpr std::int32_t EDITOR = 200;
constexpr const char* ICONO_TEXTO = "\xA1\xA1"
                                    "08071616BAR3";

std::string filtro_texto()
{
    // A file filter of text files plus all files.
    return formatea("#A (%s)|%s|%s (*.*)|*.*|", "*.txt", "*.txt", LEN("Todos los archivos"));
}
} // namespace

venTEX::venTEX(venDOC& ventana) : m_ventana(ventana) {}

venTEX::~venTEX()
{
    // The owner's slot is cleared only while it still points here.
    if (m_ventana.panel(Cpanel_doc::texto) == this)
        m_ventana.panel(Cpanel_doc::texto) = nullptr;
}

int venTEX::crea()
{
    // Header 100 shows the concept and label 102 the text's size in bytes; dictation button 150 is
    // hidden after creation.
    std::string l = "1,T,,::d  100:SB,,16,16 101:Sl2,,:m 102:Sl0b3e,,:m\n";
    l += "1 SHm0,,\n";
    l += formatea("1  300:TV,'%s'\n", LEN("Texto descriptivo"));
    // Dictation does not exist here: its button stays hidden.
    l += formatea("300,T,,::d  S,'%s' 150:BCh1,'%s':'%s'\n", LEN("Descripción larga"), LEN("Dicta"),
                  "\xA1\xA1"
                  "02051616BAR3");
    l += "300  200:EM,,,:::12y\n";
    l += fila_botones("PDES", true);
    if (crea_ventana(nullptr, "O", formatea("pantex-%d", m_ventana.numero()), l.c_str(), 4) != 0)
        return 1;
    (void)oculta_hijo(150, 1);
    pon_texto_ventana_sis(m_hwnd, m_ventana.titulo_panel(LEN("Ventana de textos")).c_str());
    pon_icono(ICONO_TEXTO, ICONO_TEXTO);
    carga();
    return 0;
}

std::string venTEX::texto_editor()
{
    const char* t = texto_id(EDITOR);
    return t ? t : "";
}

void venTEX::carga()
{
    Cpresupuesto& doc = m_ventana.documento();
    // Without an open file no concept is shown. The text is editable only in edit mode, for a
    // concept that is not derived and not blocked while the document's bloqueo is on.
    m_concepto = doc.abierto ? m_ventana.concepto_actual() : 0;
    Ccontab& con = doc.conceptos();
    m_editable = m_concepto && doc.modo_edicion && !es_derivado(con, m_concepto) &&
                 !(doc.bloqueo && con.blo(m_concepto));
    cabecera_concepto_panel(*this, m_ventana, 100, m_concepto);
    // m_original keeps the text read here for deshace; a failed read is shown and leaves it empty.
    m_original.clear();
    if (m_concepto) {
        Cdato v;
        if (con.valor_campo("tex", m_concepto, v) != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        else if (v.texto())
            m_original = v.texto();
    }
    (void)pon_texto_id(EDITOR, m_original.c_str());
    (void)editor_solo_lectura(EDITOR, m_editable ? 0 : 1);
    (void)habilita_hijo(EDITOR, m_editable ? 1 : 0);
    (void)pon_texto_id(
        102, m_original.empty() ? "" : real_texto_miles(static_cast<double>(m_original.size()), 0));
    const bool abierto = doc.abierto != 0, edita = abierto && doc.modo_edicion;
    // Moving (1000, 1001), export (1003) and copying (1005) need an open file; import (1002) and
    // undo (1004) need edit mode.
    for (std::int32_t id : {1000, 1001, 1003, 1005})
        (void)habilita_hijo(id, abierto ? 1 : 0);
    for (std::int32_t id : {1002, 1004})
        (void)habilita_hijo(id, edita ? 1 : 0);
}

std::intptr_t venTEX::notifica(std::uintptr_t, std::intptr_t)
{
    // Notifications before the window exists do nothing.
    if (m_hwnd)
        carga();
    return 0;
}

int venTEX::graba(const char* texto)
{
    Cpresupuesto& doc = m_ventana.documento();
    // A closed file does not tell its panels: the concept shown is gone with it.
    if (!m_concepto || !m_editable || !doc.abierto)
        return 0;
    // A null text is written as an empty one.
    const int e =
        doc.conceptos().modifica_campo_texto(m_concepto, texto ? texto : "", nullptr, "tex");
    if (e != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    const std::string t = texto ? texto : "";
    (void)pon_texto_id(102, t.empty() ? "" : real_texto_miles(static_cast<double>(t.size()), 0));
    return e;
}

void venTEX::pon_texto(const std::string& texto, bool graba_cambio)
{
    (void)pon_texto_id(EDITOR, texto.c_str());
    // Only when asked is the text written; otherwise it is just shown.
    if (graba_cambio)
        (void)graba(texto.c_str());
}

int venTEX::importa_archivo(const char* archivo)
{
    Clis datos(1);
    // Returns 1 when the file cannot be read.
    if (arclee(archivo, datos) != 0)
        return 1;
    // Files over TEXTO_MAXIMO bytes are refused with a recorded error.
    if (datos.numero() > TEXTO_MAXIMO)
        return error_pon(LEN("Texto demasiado grande para edición,\npuede incluirlo como objeto "
                             "en la ventana de gráficos"));
    const std::string t(
        static_cast<const char*>(datos.elemento<char>(0) ? datos.elemento<char>(0) : ""),
        static_cast<size_t>(datos.numero()));
    // An accepted file is shown and written at once.
    pon_texto(t, true);
    return 0;
}

int venTEX::exporta_archivo(const char* archivo)
{
    const std::string t = texto_editor();
    Clis datos(1);
    // An empty editor writes an empty file.
    if (!t.empty())
        (void)datos.inserta(0, static_cast<int>(t.size()), t.data());
    return arcgraba(archivo, datos);
}

int venTEX::deshace()
{
    // Any nonzero answer is taken as a refusal.
    if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Deshace cambios"),
                          LEN("Deshace todos los cambios desde la creación de la ventana\nla "
                              "aceptación supone la perdida de los cambios realizados.\n¿Quiere "
                              "deshacer los cambios?")) != 0)
        return 0;
    // Restores the text read by the last carga and writes it.
    pon_texto(m_original, true);
    return 0;
}

int venTEX::traslada_paralelo()
{
    auto panel = [](venDOC& p) { return dynamic_cast<venTEX*>(p.panel(Cpanel_doc::texto)); };
    // comprueba_paralelo needs a parallel window whose text panel shows a concept, and its error
    // is returned as it stands.
    if (const int e = comprueba_paralelo(
            m_ventana, [&](venDOC& p) { return panel(p) != nullptr; },
            [&](venDOC& p) { return panel(p)->concepto() != 0; }))
        return e;
    venTEX* otro = panel(*m_ventana.paralela());
    // The other panel writes the text under its own editability rules.
    otro->pon_texto(texto_editor(), true);
    return 0;
}

void venTEX::mueve(std::int32_t orden)
{
    const bool siguiente = es_siguiente(orden);
    // The parallel window showing its text panel on a concept of the same kind moves first.
    if (venDOC* p = m_ventana.paralela())
        if (auto* otro = dynamic_cast<venTEX*>(p->panel(Cpanel_doc::texto)))
            if (otro->concepto() && m_concepto) {
                Ccontab& a = m_ventana.documento().conceptos();
                Ccontab& b = p->documento().conceptos();
                // The parallel window steps first, and only when both concepts share tip and cla.
                if (a.tip(m_concepto) == b.tip(otro->concepto()) &&
                    a.cla(m_concepto) == b.cla(otro->concepto()))
                    (void)(siguiente ? p->siguiente() : p->anterior());
            }
    (void)(siguiente ? m_ventana.siguiente() : m_ventana.anterior());
}

std::intptr_t venTEX::mensaje(Cmensaje& m)
{
    if (m.mensaje != WM_ORDEN)
        return 1;
    switch (m.id) {
    case EDITOR:
        (void)graba(reinterpret_cast<const char*>(m.lparam));
        return 0;
    case 1000:
    case 1001:
        mueve(m.id);
        return 0;
    case 1002: {
        char archivo[1024];
        // The open dialog starts from the "*.txt" pattern.
        std::snprintf(archivo, sizeof archivo, "%s", "*.txt");
        if (dialogo_abrir(m_hwnd, LEN("Importa texto"), filtro_texto().c_str(), "cubrel/teximp.htm",
                          archivo, sizeof archivo, nullptr, false) != 0)
            return 0;
        if (importa_archivo(archivo) != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    }
    case 1003: {
        char archivo[1024] = {};
        if (dialogo_grabar(m_hwnd, LEN("Exporta texto"), filtro_texto().c_str(),
                           "cubrel/teximp.htm", archivo, sizeof archivo, nullptr) != 0)
            return 0;
        if (exporta_archivo(archivo) != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    }
    case 1004:
        (void)deshace();
        return 0;
    case 1005:
        if (traslada_paralelo() != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    case 1006:
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1007:
        muestra_ayuda("cubrel/tex.htm");
        return 0;
    default:
        return 1;
    }
}

venTEX* abre_panel_texto(venDOC& ventana, const char* posicion)
{
    ventana.abre_panel_clave("TEX", posicion);
    auto* t = dynamic_cast<venTEX*>(ventana.panel(Cpanel_doc::texto));
    // Focus goes to the panel only once its window exists.
    if (t && t->m_hwnd)
        pon_foco(t->m_hwnd);
    return t;
}
