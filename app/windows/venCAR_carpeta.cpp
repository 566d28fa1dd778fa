/*
 * Implements the folder window, a venCON subclass for concepts of TIPO_CARPETA, with the folder's
 * stored text in an editor and two pages of definable headers. construye builds the layout macro.
 * lee loads the folder's class, associated type and text into members, and refresca fills the
 * controls from them according to the page shown and the folder class. cambia_texto,
 * cambia_cabeceras and asocia_tipo write back to the document's car table, its header or a macro
 * file. ejecuta turns the editor text into the window's SQL selection or runs it as a JavaScript
 * program, here or in the parallel window; with no current folder the editor shows and runs the
 * window's own selection.
 */
#include "app/windows/venCAR_carpeta.h"

#include <QWidget>
#include <cstring>

#include <Qsci/qsciscintilla.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/Ctabcab.h"
#include "app/budget/recalculo.h"
#include "app/db/Ctabla.h"
#include "app/db/confianza.h"
#include "app/navigation/carpetas.h"
#include "app/shell/guiones/servicios.h"
#include "app/windows/venDOC.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/rtf.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/editor.h"
#include "framework/ui/sisven.h"

namespace carpeta
{

namespace
{

constexpr const char* AYUDA_CARPETA = "cubrel/procar.htm";
// The field whose change recalculates the phase (the automatic ids of the layout macro).
constexpr std::int32_t ID_RECALCULA = 20040;

bool es_select(const std::string& t)
{
    // True when the first six characters compare equal to select under compara_texto; shorter
    // texts never match. The result decides SQL over script in colorea, ejecuta and cambia_texto.
    return t.size() >= 6 && compara_texto(t.c_str(), "select", 1, 6) == 0;
}

// Stored rich text becomes plain text.
std::string sin_rtf(const char* t)
{
    std::string s = t ? t : "";
    // Only text starting with {\rtf is converted. If texto_rtf yields null, the stored text is
    // returned as it is.
    if (s.compare(0, 5, "{\\rtf") != 0)
        return s;
    Clis l = Clis::Clis_texto(s.c_str());
    const char* p = texto_rtf(l);
    return p ? p : s;
}

} // namespace

venCAR::venCAR(venDOC& ventana) : venCON(ventana, TIPO_CARPETA, AYUDA_CARPETA) {}

int venCAR::construye(const char* opciones)
{
    Cpresupuesto& doc = documento();
    // The folder, search and description parts are always built; the two header pages are added
    // only outside viewer mode.
    std::string l = "1  900:TN0mt1,,,:n\n";
    l += formatea("900  901:TV,'%s'\n", doc.tipos().resumen(TIPO_CARPETA, 0, false));
    l += "901,T,,,:0    CAMPO(cab,200;4)\n";
    l += "901,Tl0,,,:0  CAMPO(dob,210)\n";
    l += "901,Tl0,,,:0  CAMPO(dia,220)\n";
    l += "901,Tl0,,,:0  CAMPO(par,230)\n";
    l += "901,400:Tl1,,,:m  CAMPO(cnt,250)\n";
    l += "901,410:Tl1,,,:m  CAMPO(rotpre,260)\n";
    l += "901,420:Tl1,,,:0  CAMPO(rotest,270)\n";
    l += "901,430:Tl1,,,:0  CAMPO(pesact,280;1)\n";
    l += "901  910:TNmt1,,,:m\n";
    l += formatea("910  912:TV,'%s'\n", LEN("&Búsqueda SQL o procedimiento JS"));
    l += "912,T,,,:0  300:Rtl4S1\n";
    l += formatea("912,Tl0,,,:m  310:S,,:m  1008:B,'%s' B,'%s...' B,'%s',::n 21:SB,,16,16\n",
                  LEN("Ejecuta"), LEN("Deshace"), LEN("Asocia a tipo"));
    l += formatea("910  CAM(con.tex):EM,'%s'\n", LEN("&Descripción"));
    cabecera_concepto(l);
    if (!modo_visor()) {
        l += formatea("900  905:TVc13,'%s'\n", LEN("Cabeceras particulares"));
        l += formatea("905  S,'%s'\n",
                      LEN("Campos definibles (uno por línea, - no editable, @ en relación, | "
                          "tabla NN)\n[Cabecera·][Rótulo:][-@]tabla[|código].campo{.campo}"));
        l += "905  580:EMt,,,:m\n";
        l += formatea("900  906:TVc13,'%s'\n", LEN("Cabeceras comunes"));
        l += formatea("906  S3,'%s'\n",
                      LEN("Campos definibles (uno por línea, - no editable, @ en relación, | "
                          "tabla NN)\n[Cabecera>][Rótulo:][-@]tabla[|código].campo{.campo}"));
        l += "906  680:EMtS3,,,:m\n";
    }
    // notifica(1, 0) runs once the window exists, so its controls get the folder's content before
    // the window is shown.
    if (crea(l) != 0)
        return 1;
    (void)notifica(1, 0);
    muestra_amplia(opciones);
    return 0;
}

void venCAR::lee(std::int32_t c)
{
    // Members are reset first, so a concept of 0 or less, or a failed lee_carpeta, leaves no
    // class, no type and empty text.
    m_clase_carpeta = 0;
    m_tipo_asociado = 0;
    m_texto.clear();
    if (c <= 0)
        return;
    Ccarpeta f;
    if (lee_carpeta(documento(), c, f) != 0)
        return;
    m_clase_carpeta = f.clase;
    m_tipo_asociado = f.tip;
    m_texto = sin_rtf(f.tex.c_str());
}

void venCAR::colorea()
{
    auto* e = dynamic_cast<Ceditor*>(hijo(ID_EDITOR));
    if (!e)
        return;
    const bool sin_carpeta = concepto() == 0;
    // No folder, or a search whose text starts with select, gets SQL colouring. Other searches and
    // programs get script colouring, and every other class drops the lexer.
    if (sin_carpeta || (m_clase_carpeta == CARPETA_BUSQUEDA && es_select(m_texto)))
        (void)e->pon_codigo(EDITOR_SQL);
    else if (m_clase_carpeta == CARPETA_BUSQUEDA || m_clase_carpeta == CARPETA_PROGRAMA)
        (void)e->pon_codigo(EDITOR_GUION);
    else if (QsciScintilla* s = e->codigo())
        s->setLexer(nullptr); // plain comments keep their plain text
}

void venCAR::refresca()
{
    // Skipped while the window is busy or while modo is not 0.
    if (ocupado() || modo() != 0)
        return;
    Cpresupuesto& doc = documento();
    const bool edita = doc.abierto && doc.modo_edicion;
    if (pagina_mostrada(PAGINA_CABECERAS)) {
        // m_salta, set by cambia_cabeceras, swallows the single refresh that its own write
        // triggers.
        if (m_salta) {
            m_salta = 0;
            return;
        }
        const char* t = doc.lee_cabecera("carcab");
        (void)pon_texto_id(ID_CABECERAS, t ? std::string(t).c_str() : "");
        (void)habilita_hijo(ID_CABECERAS, edita ? 1 : 0);
        return;
    }
    if (pagina_mostrada(PAGINA_COMUNES)) {
        if (m_salta) {
            m_salta = 0;
            return;
        }
        Clis texto{1};
        // The common headers come from a macro file read silently. When the file is absent or
        // unreadable, the field is shown empty.
        if (const char* c = camino_macros("tabcar_cabcam", "dat")) {
            Csilencio s;
            (void)arclee(std::string(c).c_str(), texto);
        }
        (void)pon_texto_id(ID_CABECERAS_COMUNES,
                           std::string(texto.texto(), texto.numero()).c_str());
        (void)habilita_hijo(ID_CABECERAS_COMUNES, edita ? 1 : 0);
        return;
    }
    venCON::refresca();
    if (concepto()) {
        const std::int32_t k = m_clase_carpeta;
        (void)pon_texto_id(ID_RUTULO_EDITOR, k == CARPETA_BUSQUEDA
                                                 ? LEN("Búsqueda SQL o JavaScript")
                                             : k == CARPETA_PROGRAMA ? LEN("Programa JavaScript")
                                                                     : LEN("Comentarios"));
        // The type is stored as tipo * 1000000 + clase, so 3000012 shows type 3, class 12. A value
        // of 0 shows only the colon.
        const std::int32_t t = m_tipo_asociado / 1000000, c = m_tipo_asociado % 1000000;
        (void)pon_texto_id(21, m_tipo_asociado ? formatea(":%s", doc.tipos().icono(t, c, 0)) : ":");
        // Controls are switched only while editable. Field 230 is enabled only for search and
        // program folders, and the 250 to 271 group only for plain and chapter folders.
        if (editable()) {
            const bool busca_o_programa = k == CARPETA_BUSQUEDA || k == CARPETA_PROGRAMA;
            const bool plana = k == CARPETA_PLANA || k == CARPETA_CAPITULO;
            (void)habilita_hijo(210, 1);
            (void)habilita_hijo(220, 1);
            (void)habilita_hijo(230, busca_o_programa ? 1 : 0);
            for (std::int32_t id : {250, 251, 260, 261, 270, 271})
                (void)habilita_hijo(id, plana ? 1 : 0);
            (void)habilita_hijo(280, k == 4 ? 1 : 0);
            (void)habilita_hijo(ID_ASOCIA, busca_o_programa ? 1 : 0);
        }
        colorea();
        (void)pon_texto_id(ID_EDITOR, m_texto.c_str());
        (void)habilita_hijo(ID_EJECUTA, k == CARPETA_BUSQUEDA || k == CARPETA_PROGRAMA ? 1 : 0);
        return;
    }
    // No current folder: the selection the window shows, to edit and run again.
    (void)pon_texto_id(ID_RUTULO_EDITOR, LEN("Búsqueda SQL"));
    (void)pon_texto_id(21, ":");
    // The folder-only controls are disabled, while title 200, the editor and the run button stay
    // usable.
    for (std::int32_t id : {210, 220, 230, static_cast<int>(ID_ASOCIA)})
        (void)habilita_hijo(id, 0);
    (void)pon_texto_id(200, ventana().cabecera_seleccion().c_str());
    m_texto = ventana().sql_seleccion();
    colorea();
    (void)pon_texto_id(ID_EDITOR, m_texto.c_str());
    (void)habilita_hijo(200, 1);
    (void)habilita_hijo(ID_EDITOR, 1);
    (void)habilita_hijo(ID_EJECUTA, 1);
}

int venCAR::cambia_texto(const char* texto)
{
    const std::string nuevo = sin_rtf(texto);
    const std::int32_t c = concepto();
    // With no folder the text is only kept in m_texto, and nothing is written.
    if (c <= 0) {
        m_texto = nuevo;
        return 0;
    }
    Cpresupuesto& doc = documento();
    Ctabla* car = doc.tabla("car");
    if (!car)
        return error_mensaje("%s (%s)", LEN("Tabla no encontrada"), "car");
    Cdato previo = Cdato::Cdato_texto(m_texto.c_str());
    Cdato valor = Cdato::Cdato_texto(nuevo.c_str());
    // The previous text is passed as the prior value only when one existed. An error from
    // modifica_campo is returned before m_texto changes.
    if (const int e = car->modifica_campo(c, "tex", valor, m_texto.empty() ? nullptr : &previo))
        return e;
    m_texto = nuevo;
    const std::string t = recortado(nuevo);
    // A plain folder other than concept 1 that receives non-empty text is reclassified: text
    // starting with select becomes a search, and any other text a program. notifica(1, 0) then
    // reloads the window for the new class.
    if (c > 1 && m_clase_carpeta == CARPETA_PLANA && !t.empty()) {
        const std::int32_t k = es_select(t) ? CARPETA_BUSQUEDA : CARPETA_PROGRAMA;
        Cdato clase = Cdato::Cdato_entero(k);
        if (const int e = car->modifica_campo(c, "_cla", clase, nullptr))
            return e;
        m_clase_carpeta = k;
        (void)notifica(1, 0);
    }
    if (m_clase_carpeta == CARPETA_BUSQUEDA || m_clase_carpeta == CARPETA_PROGRAMA)
        colorea();
    (void)notifica(0, 0);
    return 0;
}

int venCAR::cambia_cabeceras(bool comunes, const char* texto)
{
    const std::string t = recortado(texto ? texto : "");
    m_salta = 1; // the refresh the write causes keeps what is being typed
    // Private headers go to the document header carcab. Common ones go to a macro file, and only
    // when a writable path exists.
    if (!comunes) {
        if (const int e = documento().cabecera().pon_valor_texto("carcab", t.c_str()))
            return e;
    } else if (const char* c = camino_macros_escritura("tabcar_cabcam", "dat")) {
        Clis l = Clis::Clis_texto(t.c_str());
        Csilencio s; // a failed write is not reported: the lines come from the file
        (void)arcgraba(std::string(c).c_str(), l);
    }
    ventana().actualiza(3);
    return 0;
}

int venCAR::ejecuta()
{
    std::string texto;
    // The text runs as it stands in the editor, even if it has not been stored. Text that is empty
    // after trimming does nothing.
    if (auto* e = dynamic_cast<Ceditor*>(hijo(ID_EDITOR)))
        texto = recortado(e->texto_plano());
    if (texto.empty())
        return 0;
    const std::int32_t c = concepto();
    // Check 230 sends the search or program to the parallel window.
    const bool paralelo = lee_marca_id(230) != 0;
    venDOC* otra = ventana().paralela();
    if (c == 0 || m_clase_carpeta == CARPETA_BUSQUEDA) {
        // A search runs as one read-only query; a script search only in a trusted file.
        if (es_select(texto)) {
            // A select must pass valida_consulta_lectura. Any other text needs confia_proyecto to
            // accept the document, or the run ends with -1.
            if (const int e = valida_consulta_lectura(texto.c_str()))
                return e;
        } else if (!confia_proyecto(documento())) {
            return -1;
        }
        const char* rotulo = texto_id(200);
        const std::string titulo = recortado(rotulo ? rotulo : "");
        // With the parallel check, the selection goes to the other window when there is one.
        // Without one, it returns 0 and nothing runs.
        if (paralelo) {
            if (otra)
                otra->pon_seleccion_sql(texto.c_str(), titulo.c_str());
            return 0;
        }
        // For a folder, the concept is pinned in m_estado and check 2 is set before the window
        // takes the selection.
        if (c) {
            m_estado.concepto_fijo = c;
            (void)pon_marca_id(2, 1);
        }
        ventana().pon_seleccion_sql(texto.c_str(), titulo.c_str());
        return 0;
    }
    // Classes other than search and program never run.
    if (m_clase_carpeta != CARPETA_PROGRAMA)
        return 0;
    // Acting on the parallel window without one stops here: the program never runs on the
    // wrong database.
    if (paralelo && !otra)
        return error_mensaje("%s", LEN("No hay ventana paralela"));
    venDOC& destino = paralelo ? *otra : ventana();
    // The program gets the folder's code as its second argument, or an empty string when the
    // concept has none.
    const char* codigo = documento().conceptos().texto_clave1(c);
    return destino.ejecuta_programa(texto.c_str(), codigo ? std::string(codigo).c_str() : "",
                                    documento());
}

int venCAR::asocia_tipo(std::int32_t tipo, std::int32_t clase)
{
    const std::int32_t c = concepto();
    if (c <= 0)
        return 0;
    // Encoded as tipo * 1000000 + clase, so type 3, class 12 gives 3000012; a class must stay
    // below 1000000 to split back. Writing the same value again does nothing.
    const std::int32_t nuevo = tipo * 1000000 + clase;
    if (nuevo == m_tipo_asociado)
        return 0;
    Ctabla* car = documento().tabla("car");
    if (!car)
        return error_mensaje("%s (%s)", LEN("Tabla no encontrada"), "car");
    Cdato previo = Cdato::Cdato_entero(m_tipo_asociado);
    Cdato valor = Cdato::Cdato_entero(nuevo);
    // The old value is passed as the prior value only when a type was associated.
    if (const int e = car->modifica_campo(c, "tip", valor, m_tipo_asociado ? &previo : nullptr))
        return e;
    m_tipo_asociado = nuevo;
    (void)pon_texto_id(21,
                       nuevo ? formatea(":%s", documento().tipos().icono(tipo, clase, 0)) : ":");
    return 0;
}

void venCAR::pide_tipo()
{
    char entrada[256] = {};
    // The prompt is prefilled as type, middle dot, class, so 3000012 shows 3·12.
    if (m_tipo_asociado)
        std::snprintf(entrada, sizeof entrada, "%d\xB7%d", m_tipo_asociado / 1000000,
                      m_tipo_asociado % 1000000);
    if (pregunta_texto(m_hwnd, LEN("Asocia a tipo"),
                       LEN("Tipo y clase (tipo\xB7"
                           "clase, código o nombre; vacío: ninguno)"),
                       entrada) != 0)
        return;
    std::int32_t tipo = 0, clase = 0;
    const std::string t = recortado(entrada);
    // Empty text or 0 clears the association (type and class 0). Any other text must resolve
    // through tipo_clase_de_texto, or an error dialog ends the call.
    if (!t.empty() && t != "0" &&
        documento().tipos().tipo_clase_de_texto(t.c_str(), tipo, clase) != 0) {
        (void)dialogo_error("%s (%s)", LEN("No encontrado"), t.c_str());
        return;
    }
    if (asocia_tipo(tipo, clase) != 0)
        (void)dialogo_error("%s", ultimo_error);
}

int venCAR::cambio(Cmensaje& m)
{
    const int r = venCON::cambio(m);
    // Only a successful change of this field recalculates the phase, with the wait state around
    // it. The window is then updated with code 2.
    if (m.id == ID_RECALCULA && r == 0) {
        persona().espera(true);
        if (recalcula_fase(documento(), -1, 0) != 0)
            (void)dialogo_error("%s", ultimo_error);
        persona().espera(false);
        ventana().actualiza(2);
    }
    return r;
}

std::intptr_t venCAR::mensaje(Cmensaje& m)
{
    // Orders are handled here only in modo 0. Anything not returned falls through to
    // venCON::mensaje.
    if (m.mensaje == WM_ORDEN && modo() == 0) {
        switch (m.id) {
        case ID_EDITOR: {
            // The editor sends its new text in lparam, and null counts as empty.
            const char* t = m.lparam ? reinterpret_cast<const char*>(m.lparam) : "";
            if (cambia_texto(t) != 0)
                (void)dialogo_error("%s", ultimo_error);
            break;
        }
        case ID_CABECERAS:
        case ID_CABECERAS_COMUNES: {
            // Without text in lparam, the field's current text is read. Either way it is copied
            // before cambia_cabeceras runs.
            const char* t = m.lparam ? reinterpret_cast<const char*>(m.lparam) : texto_id(m.id);
            const std::string copia = t ? t : "";
            if (cambia_cabeceras(m.id == ID_CABECERAS_COMUNES, copia.c_str()) != 0)
                (void)dialogo_error("%s", ultimo_error);
            return 0;
        }
        case 1005:
            // On the private headers page, order 1005 returns 1 and does not reach venCON.
            if (pagina_mostrada(PAGINA_CABECERAS))
                return 1;
            break;
        case ID_EJECUTA:
            // An error dialog appears only when ultimo_error holds text, so a refused run without
            // a message stays silent.
            if (ejecuta() != 0 && *ultimo_error)
                (void)dialogo_error("%s", ultimo_error);
            return 0;
        case ID_DESHACE:
            // On confirmation the editor gets back m_texto, the text last read or stored.
            if (pregunta(LEN("Deshacer cambios"),
                         LEN("Deshace todos los cambios desde la creación de la ventana\nla "
                             "aceptación supone la perdida de los cambios realizados.\n¿Quiere "
                             "deshacer los cambios?")) == 0)
                (void)pon_texto_id(ID_EDITOR, m_texto.c_str());
            return 0;
        case ID_ASOCIA:
            pide_tipo();
            return 0;
        default:
            break;
        }
    }
    return venCON::mensaje(m);
}

venCAR* crea_venCAR(venDOC& ventana, const char* opciones)
{
    // Viewer mode never opens a folder window.
    if (modo_visor())
        return nullptr;
    auto* v = new venCAR(ventana);
    // A failed construye deletes the window and yields null.
    if (v->construye(opciones) != 0) {
        delete v;
        return nullptr;
    }
    return v;
}

} // namespace carpeta
