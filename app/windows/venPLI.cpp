/*
 * Panel of a document window for the specification texts of the current concept, one text per
 * section. A grid lists the sections (m_secciones) with the stored sizes of each section's plain
 * and RTF text, and an RTF editor holds the text of the current concept in the current section.
 * actualiza re-reads the sections and the current concept, then carga fills the editor; the
 * editor's command comes back through comando to guarda_editor, which writes the RTF unless
 * m_cargando marks a load in progress. m_copia keeps the text as loaded for the undo command, and
 * m_convirtiendo, while set, sends saves to one text row instead of the current concept.
 */
#include "app/windows/venPLI.h"

#include <QEvent>
#include <QObject>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "app/budget/Ccontab.h"
#include "app/budget/Cpresupuesto.h"
#include "app/budget/pliegos.h"
#include "app/budget/textos.h"
#include "app/db/consultas.h"
#include "app/windows/docpeq.h"
#include "app/windows/venCONSEL.h"
#include "app/windows/venDOC.h"
#include "framework/core/Cadena.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/diacom.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/editor.h"
#include "framework/ui/richedit.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"
#include "framework/ui/venVRTF.h"
#include "platform/ado/Valor.h"

namespace
{

// Child id of the RTF editor; the editor's commands and the synthetic double-click message both
// arrive in comando with this id.
constexpr std::int32_t EDITOR_PLI = 300;
// Child id of the section grid; cell keys arrive offset by this value, so texto_celda subtracts it
// to get the column.
constexpr std::int32_t REJILLA_PLI = 500;
constexpr const char* AYUDA_PLI = "cubrel/plie.htm";
constexpr const char* ICONO_PLI = "\xA1\xA1"
                                  "12071616BAR3";
constexpr const char* ICONO_CON_TEXTO = "\xA1\xA1"
                                        "01021616LIBROS";
// Texts longer than this many bytes are loaded under a progress process.
constexpr int CARGA_CON_PROGRESO = 8000;
// Only this many leading characters of the cursor's line are searched for a reference.
constexpr int LARGO_LINEA_REFERENCIA = 255;

// The editor's double clicks reach the panel as a command of the editor.
class Cdoble_clic : public QObject
{
public:
    // The filter is given the editor as its Qt parent, so it is deleted together with the editor.
    Cdoble_clic(venPLI& panel, QObject* padre) : QObject(padre), m_panel(panel) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The base handler returns false, so the double click still reaches the viewport; the
        // panel then gets a WM_LBUTTONDBLCLK message with id EDITOR_PLI, which comando turns into
        // showing the referenced concept.
        if (e->type() == QEvent::MouseButtonDblClick) {
            const bool r = QObject::eventFilter(o, e);
            Cmensaje m(m_panel.m_hwnd, WM_LBUTTONDBLCLK, 0, 0, EDITOR_PLI);
            (void)m_panel.comando(m);
            return r;
        }
        return QObject::eventFilter(o, e);
    }

private:
    venPLI& m_panel;
};

// Null when the child with id EDITOR_PLI does not exist yet or is not a venVRTF.
Ceditor* editor_de(const venPLI& p)
{
    auto* r = dynamic_cast<venVRTF*>(const_cast<venPLI&>(p).busca_id(EDITOR_PLI));
    return r ? r->m_editor : nullptr;
}

// Turns the Qt text into the std::string form that the reference search works on, going through
// its UTF-8 bytes.
std::string texto_linea(const QString& q)
{
    return de_utf8(q.toStdString());
}

// One-value query; a null text becomes an empty string, so the callers can always concatenate the
// result.
std::string texto_sql(Cbd& bd, const char* sql, std::span<const ado::Valor> p)
{
    Csilencio silencio;
    const char* t = consulta_valor(bd, sql, p).texto();
    return t ? t : "";
}

// The stored size of a column of every text row of a concept, by section.
void tamanos(Cbd& bd, std::int32_t concepto, const char* columna,
             std::map<std::int32_t, std::int32_t>& salida)
{
    // Cleared first, so a failed query leaves an empty map and every section then reads as size 0.
    salida.clear();
    // Each element is a pair of section and length; when a section has several rows for the
    // concept, the last one read wins.
    Clis l{static_cast<int>(sizeof(Cpar_ides))};
    const ado::Valor p[] = {ado::Valor(concepto)};
    Csilencio silencio;
    if (consulta_pares(formatea("select rot, length(%s) from tex where con=?", columna), bd, l,
                       p) != 0)
        return;
    for (int i = 0; i < l.numero(); ++i)
        salida[l.elemento<Cpar_ides>(i)->primero] = l.elemento<Cpar_ides>(i)->segundo;
}

// Shows the last recorded error when estado is nonzero and hands estado back unchanged, so calls
// can be wrapped in it inline.
int error_ultimo(Ccontrol& c, int estado)
{
    if (estado != 0)
        (void)c.dialogo_error_cad(Cadena(ultimo_error));
    return estado;
}

} // namespace

// Keeps the document window and its document; no window exists until crea.
venPLI::venPLI(venDOC& ventana) : m_ventana(&ventana), m_documento(&ventana.documento()) {}

venPLI::~venPLI()
{
    // The slot is cleared only while it still points at this panel, so a newer panel stored in it
    // is left alone.
    Cventana*& p = m_ventana->panel(Cpanel_doc::pliegos);
    if (p == this)
        p = nullptr;
}

Ctabtex* venPLI::tabla() const
{
    // Null while no file is open; most of the methods below then do nothing and return 0.
    return m_documento->abierto ? tabla_textos(*m_documento) : nullptr;
}

Ceditor* venPLI::control_editor() const
{
    return editor_de(*this);
}

QTextEdit* venPLI::editor() const
{
    Ceditor* e = editor_de(*this);
    return e ? e->rico() : nullptr;
}

// Builds the layout text piece by piece and hands it to crea_ventana; viewer mode leaves out the
// insert-reference tool and the buttons from 1002 and 1004. The window name carries the document
// window's number. Returns 1 when the window cannot be made, else 0 after filling it through
// actualiza.
int venPLI::crea(const char* posicion)
{
    const bool visor = modo_visor();
    std::string l;
    l += "1,TH,,,:0:m  100:SB,,20:4,16 101:Sl2,,-1 102:Sl0j2,,10x\n";
    l += "1  SH\n";
    l += formatea("1  200:THr1,'%s',-1,-1\n", LEN("Pliegos de condiciones"));
    l += "200  210:TV,,-2,-1 20:DV 220:TV,,-3,-1\n";
    l += formatea("210,TH,,,:0  1016:Bb2f0,:'%s':'%s' 1008:Bb2f0,:'%s':'%s' "
                  "1009:Bb2f0,:'%s':'%s'",
                  "\xA1\xA1"
                  "01021616BAR1",
                  LEN("Gestión de pliegos"),
                  "\xA1\xA1"
                  "02001616BAR2",
                  LEN("Superior"),
                  "\xA1\xA1"
                  "03001616BAR2",
                  LEN("Inferior"));
    // The reference tools.
    l += formatea(" 1010:Bb2f0,:'%s':'%s' 1011:Bb2f0,:'%s':'%s' 1012:BCb2f0,:'%s':'%s'",
                  "\xA1\xA1"
                  "08001616LIBROS",
                  LEN("Conceptos que hacen referencia al actual"),
                  "\xA1\xA1"
                  "08011616LIBROS",
                  LEN("Conceptos referenciados en el texto"),
                  "\xA1\xA1"
                  "05001616BAR1",
                  LEN("Vista expandida de referencias"));
    // The insert-reference tool 1013 is created only outside viewer mode; carga also enables it
    // only for an editable text.
    if (!visor)
        l += formatea(" 1013:Bb2f0,:'%s':'%s'",
                      "\xA1\xA1"
                      "02001616BAR1",
                      LEN("Inserta referencia a concepto"));
    l += " 1017:Sl0,,-1\n";
    l += formatea("210  %d:VCAMc101,,-1,-1:::20x\n", REJILLA_PLI);
    l += formatea("%d  '.',3 '%s',8 '%s',-20 '%s',6 '%s',6\n", REJILLA_PLI, LEN("Código"),
                  LEN("Descripción"), LEN("TXT"), LEN("RTF(c)"));
    l += "220  310:Sl2,,-1\n";
    l += formatea("220  %d:VRTF,,-1,-1:::40x\n", EDITOR_PLI);
    l += formatea("1,999:Tl0,,:::1,:m  1000:%s", orden_botones_pagina());
    // Outside viewer mode only; actualiza further enables 1002 and 1004 only in edit mode.
    if (!visor)
        l += " 1002:PIMP PEXP N,,m 1004:PDES PTRA";
    l += " 1006:PC PA\n";
    if (crea_ventana(nullptr, "O", formatea("panpli-%d", m_ventana->numero()), l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, m_ventana->titulo_panel(LEN("Ventana de pliegos")).c_str());
    pon_icono(ICONO_PLI, ICONO_PLI);
    // The double-click filter is installed only when the editor exists.
    if (QTextEdit* e = editor()) {
        m_filtro = new Cdoble_clic(*this, e);
        e->viewport()->installEventFilter(m_filtro);
    }
    // An empty position string is treated the same as none.
    muestra(posicion && *posicion ? posicion : nullptr);
    actualiza();
    return 0;
}

std::intptr_t venPLI::notifica(std::uintptr_t, std::intptr_t)
{
    // Every notification rebuilds the whole panel; both arguments are ignored.
    actualiza();
    return 0;
}

void venPLI::lee_secciones()
{
    // The list is emptied first, so a closed document leaves the grid with no rows.
    m_secciones.libera();
    if (m_documento->abierto)
        (void)lista_secciones(*m_documento, m_secciones);
}

void venPLI::actualiza()
{
    // Enabling rules: 1000, 1001, 1003, 1005 and 1016 need an open file; 1002 and 1004 need edit
    // mode; 1008 and 1009 need more than one section; 1010 and 1011 need a current concept.
    Cpresupuesto& doc = *m_documento;
    const bool abierto = doc.abierto != 0;
    const bool edicion = abierto && doc.modo_edicion;
    lee_secciones();
    (void)habilita_hijo(1000, abierto);
    (void)habilita_hijo(1001, abierto);
    (void)habilita_hijo(1003, abierto);
    (void)habilita_hijo(1005, abierto);
    (void)habilita_hijo(1002, edicion);
    (void)habilita_hijo(1004, edicion);
    (void)habilita_hijo(1008, m_secciones.numero() > 1);
    (void)habilita_hijo(1009, m_secciones.numero() > 1);
    (void)habilita_hijo(1016, abierto);
    // Follows the document window's current concept; 0 while no file is open.
    m_concepto = abierto ? m_ventana->concepto_actual() : 0;
    Ccontab& con = doc.conceptos();
    // Editable only with a concept, in edit mode, for a concept that is not derived, and, while
    // the document has locking on, for a concept that is not locked.
    m_editable = m_concepto && edicion && !es_derivado(con, m_concepto) &&
                 !(doc.bloqueo && con.blo(m_concepto) != 0);
    (void)habilita_hijo(1010, m_concepto != 0);
    (void)habilita_hijo(1011, m_concepto != 0);
    if (m_concepto) {
        (void)pon_texto_id(100, con.icono(m_concepto, 0, false));
        (void)pon_texto_id(101, con.descripcion(m_concepto, 1));
    } else {
        (void)pon_texto_id(100, "");
        (void)pon_texto_id(101, "");
    }
    carga();
}

// Loads n bytes into the editor; zero or a negative n clears it.
void venPLI::pon_texto_editor(const char* texto, int n)
{
    Ceditor* ed = editor_de(*this);
    QTextEdit* e = ed ? ed->rico() : nullptr;
    if (!e)
        return;
    // While m_cargando is set, the editor's command does not save (see comando), so loading a text
    // never writes it back.
    m_cargando = true;
    if (n <= 0)
        e->clear();
    else if (carga_documento(*e->document(), texto, n) != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    // Both modified flags are reset, so the freshly loaded text counts as unchanged.
    e->document()->setModified(false);
    ed->m_cambio = 0;
    m_cargando = false;
}

void venPLI::carga()
{
    Ctabtex* t = tabla();
    std::int32_t seccion = t ? t->seccion_actual() : 0;
    // Only when no section is current yet and the list has entries.
    if (t && seccion == 0 && m_secciones.numero() > 0) {
        // The lowest code first, without writing it to the project.
        Csilencio silencio;
        seccion = *m_secciones.elemento<std::int32_t>(0);
        const bool edicion = m_documento->modo_edicion != 0;
        m_documento->modo_edicion = 0;
        (void)t->pon_seccion_actual(seccion);
        // The edit flag is restored whatever pon_seccion_actual returned, since its result is
        // ignored.
        m_documento->modo_edicion = edicion;
    }
    std::string titulo;
    if (seccion) {
        const ado::Valor p[] = {ado::Valor(seccion)};
        // The label is "code description" of the section, e.g. code "01" with description
        // "General" gives "01 General".
        titulo = texto_sql(*m_documento, "select cod from rot where ide=?", p) + " " +
                 texto_sql(*m_documento, "select res from rot where ide=?", p);
    }
    (void)pon_texto_id(310, titulo.c_str());
    // The sizes of the current concept feed the grid's icon, code highlight and both size columns.
    tamanos(*m_documento, m_concepto, "tex", m_tam_tex);
    tamanos(*m_documento, m_concepto, "rtf", m_tam_rtf);
    // m_copia keeps the text exactly as read, which the undo command 1004 puts back; the expanded
    // view reads "_rtf" instead of "rtf".
    m_copia.libera();
    if (t && m_concepto && seccion) {
        const int e =
            lee_texto_concepto(*t, m_concepto, seccion, m_expandida ? "_rtf" : "rtf", m_copia);
        if (e != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
    }
    const int n = m_copia.numero();
    {
        std::optional<Cproceso_persona> proceso;
        // Above CARGA_CON_PROGRESO bytes, e.g. 12000, a process is shown; leaving the block ends
        // it once the editor is filled.
        if (n > CARGA_CON_PROGRESO) {
            proceso.emplace(LEN("Abriendo Pliego"));
            (void)persona().texto(LEN("Cargando pliego"));
        }
        pon_texto_editor(n ? m_copia.elemento<char>(0) : "", n);
    }
    // Editing is allowed only for an editable concept with a section chosen and outside the
    // expanded view.
    const bool activo = m_editable && seccion != 0 && !m_expandida;
    if (auto* r = dynamic_cast<venVRTF*>(busca_id(EDITOR_PLI)))
        r->habilita(activo ? 1 : 0);
    (void)habilita_hijo(1013, activo);
    (void)pon_texto_id(102, n ? entero_texto_miles(n) : "");
    (void)pon_marca_id(1012, m_expandida ? 1 : 0);
    // The grid's current row is the index of the current section, or -1 when that section is not
    // in the list.
    std::int32_t fila = -1;
    for (int i = 0; i < m_secciones.numero(); ++i)
        if (*m_secciones.elemento<std::int32_t>(i) == seccion)
            fila = i;
    (void)lista_pon_numero(REJILLA_PLI, m_secciones.numero(), fila, 0);
    (void)repinta_hijo(REJILLA_PLI, 0);
}

int venPLI::pon_seccion_actual(std::int32_t seccion)
{
    // Returns 0 without reloading when there is no table or the section is already current, 1 when
    // the table refuses the change, and 0 after reloading otherwise.
    Ctabtex* t = tabla();
    if (!t || seccion == t->seccion_actual())
        return 0;
    if (t->pon_seccion_actual(seccion) != 0)
        return 1;
    carga();
    return 0;
}

void venPLI::selecciona_seccion(std::int32_t fila, int clase)
{
    Ctabtex* t = tabla();
    // Rows outside the section list are ignored.
    if (!t || fila < 0 || fila >= m_secciones.numero())
        return;
    const std::int32_t seccion = *m_secciones.elemento<std::int32_t>(fila);
    if (seccion == t->seccion_actual())
        return;
    // An active-cell change only moves the current section, with no reload; a row change first
    // confirms a pending edit in edit mode, then moves and reloads. Other change kinds do nothing.
    if (clase == VCAM_ACTIVA) {
        (void)error_ultimo(*this, t->pon_seccion_actual(seccion));
        return;
    }
    if (clase == VCAM_FILA) {
        if (m_documento->modo_edicion)
            (void)confirma_editor_foco();
        if (error_ultimo(*this, t->pon_seccion_actual(seccion)) == 0)
            carga();
    }
}

int venPLI::texto_celda(Ccelda& c)
{
    // Key 503, for example, is column 3, the section's description.
    const int columna = c.clave - REJILLA_PLI;
    // Rows past the section list give 1 with no text.
    if (c.fila < 0 || c.fila >= m_secciones.numero())
        return 1;
    const std::int32_t seccion = *m_secciones.elemento<std::int32_t>(c.fila);
    auto tam = [&](const std::map<std::int32_t, std::int32_t>& m) {
        const auto i = m.find(seccion);
        return i == m.end() ? 0 : i->second;
    };
    // A section counts as having text when either its plain or its RTF text has a nonzero stored
    // size for the current concept.
    const bool con_texto = tam(m_tam_tex) > 0 || tam(m_tam_rtf) > 0;
    const ado::Valor s[] = {ado::Valor(seccion)};
    switch (columna) {
    case 1:
        (void)c.valor.pon_texto(con_texto ? formatea("\1%s", ICONO_CON_TEXTO) : "");
        return 0;
    case 2:
        (void)c.valor.pon_texto(
            texto_sql(*m_documento, "select cod from rot where ide=?", s).c_str());
        if (con_texto)
            c.valor.pon_atributo2(1); // the sections with text stand out
        return 0;
    case 3:
        (void)c.valor.pon_texto(
            texto_sql(*m_documento, "select res from rot where ide=?", s).c_str());
        return 0;
    case 4:
        (void)c.valor.pon_texto(entero_texto_miles(tam(m_tam_tex)));
        return 0;
    case 5:
        (void)c.valor.pon_texto(entero_texto_miles(tam(m_tam_rtf)));
        return 0;
    default:
        return 1;
    }
}

// Saves the editor as RTF and returns 0 or the error, which is also shown. Nothing happens without
// editor or table, or when the text is neither editable nor being converted.
int venPLI::guarda_editor()
{
    QTextEdit* e = editor();
    Ctabtex* t = tabla();
    if (!e || !t || (!m_editable && !m_convirtiendo))
        return 0;
    // An empty editor is stored as zero bytes rather than as an empty RTF document.
    const std::string rtf =
        e->document()->isEmpty() ? std::string() : rtf_documento(*e->document());
    int r = 0;
    // During conversion the RTF goes straight into the "rtf" field of text row m_convirtiendo;
    // otherwise into the current concept in the current section.
    if (m_convirtiendo) {
        Cdato v;
        (void)v.pon_memoria(rtf.data(), static_cast<std::int32_t>(rtf.size()));
        r = t->modifica_campo(m_convirtiendo, "rtf", v, nullptr);
    } else {
        r = pon_texto_concepto(*t, m_concepto, t->seccion_actual(), "rtf", rtf.data(),
                               static_cast<std::int32_t>(rtf.size()));
    }
    return error_ultimo(*this, r);
}

// Flags the editor's document as modified and confirms it through the editor; import, conversion,
// undo, copying and reference insertion all end with this call instead of writing the text
// themselves.
void venPLI::marca_modificado()
{
    Ceditor* ed = editor_de(*this);
    if (!ed || !ed->rico())
        return;
    ed->rico()->document()->setModified(true);
    (void)ed->confirma(false);
}

// -1 when reading fails, leaving ultimo_error for the caller; 1 after its own message when the
// file is larger than MAXIMO_IMPORTA_TEXTO; 0 when there is no editor. The whole file goes into
// the editor, not into the database.
int venPLI::importa(const char* archivo)
{
    Archivo a;
    if (a.abre_lectura(archivo) != 0)
        return -1;
    if (a.longitud() > MAXIMO_IMPORTA_TEXTO) {
        error_mensaje("%s", LEN("Texto demasiado grande para edición,\npuede incluirlo como "
                                "objeto en la ventana de gráficos"));
        return 1;
    }
    Clis datos{1};
    if (a.lee_resto(datos) != 0)
        return -1;
    QTextEdit* e = editor();
    if (!e)
        return 0;
    if (carga_documento(*e->document(), datos.numero() ? datos.elemento<char>(0) : "",
                        datos.numero()) != 0)
        return -1;
    marca_modificado();
    return 0;
}

// A pending edit is saved first when the text is editable; the file gets the editor's current RTF.
// -1 on any failure, else the result of closing the file.
int venPLI::exporta(const char* archivo)
{
    QTextEdit* e = editor();
    if (!e)
        return 0;
    if (m_editable && guarda_editor() != 0)
        return -1;
    const std::string rtf = rtf_documento(*e->document());
    Archivo a;
    if (a.abre_nuevo(archivo) != 0)
        return -1;
    return a.graba(rtf.data(), static_cast<std::int64_t>(rtf.size())) != 0 ? -1 : a.cierra();
}

// Rewrites every row of the text table as this editor's RTF: each text is loaded into the editor,
// then saved back to its own row through marca_modificado while m_convirtiendo holds the row's id.
// Escape stops with 1; a read failure stops with that error. The panel reloads afterwards.
int venPLI::convierte_todo()
{
    Ctabtex* t = tabla();
    QTextEdit* e = editor();
    if (!t || !e)
        return 0;
    Clis ides{4};
    if (consulta_enteros("select ide from tex", *m_documento, ides) != 0)
        return -1;
    int r = 0;
    {
        Cproceso_persona proceso(LEN("Convirtiendo..."));
        const int n = ides.numero();
        for (int i = 0; i < n; ++i) {
            (void)persona().avance(i, n, formatea("%d / %d", i + 1, n));
            if (persona().tecla_pulsada(TECLA_ESCAPE)) {
                r = 1;
                break;
            }
            const std::int32_t ide = *ides.elemento<std::int32_t>(i);
            const ado::Valor p[] = {ado::Valor(ide)};
            const std::int32_t con = entero_sql(*m_documento, "select con from tex where ide=?", p);
            const std::int32_t rot = entero_sql(*m_documento, "select rot from tex where ide=?", p);
            Clis texto{1};
            r = lee_texto_concepto(*t, con, rot, "rtf", texto);
            // The plain text is used when the row has no RTF text.
            if (r == 0 && texto.numero() == 0)
                r = lee_texto_concepto(*t, con, rot, "tex", texto);
            if (r != 0)
                break;
            pon_texto_editor(texto.numero() ? texto.elemento<char>(0) : "", texto.numero());
            // Set only after loading, which m_cargando already keeps from saving; events are
            // pumped around the save so the editor's change is handled while the id is set.
            m_convirtiendo = ide;
            persona().bombea();
            QThread::msleep(10);
            marca_modificado();
            QThread::msleep(10);
            persona().bombea();
            m_convirtiendo = 0;
        }
    }
    m_convirtiendo = 0;
    carga();
    return r;
}

int venPLI::convierte_con_aviso()
{
    // Only in edit mode, and only when the warning is accepted; otherwise 0 with nothing changed.
    if (!m_documento->modo_edicion)
        return 0;
    if (::avisa(m_hwnd, LEN("Convierte textos"),
                LEN("Se reescribirán todos los textos de pliegos del archivo con el formato RTF "
                    "de este editor.\n¿Quiere continuar?"),
                "#PAC", "#PCA", nullptr, nullptr, AYUDA_PLI) != 0)
        return 0;
    const int r = convierte_todo();
    // Only negative results show the error; 1 from Escape does not.
    if (r < 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    return r;
}

// Finds the first 0xAB byte and the next 0xBB byte in the cursor's line and resolves the text
// between them, delimiters included, to a concept; 0 when either delimiter is missing or the body
// does not parse as a reference. A line holding two references yields the first one.
std::int32_t venPLI::concepto_linea() const
{
    QTextEdit* e = editor();
    if (!e)
        return 0;
    std::string linea = texto_linea(e->textCursor().block().text());
    if (linea.size() > LARGO_LINEA_REFERENCIA)
        linea.resize(LARGO_LINEA_REFERENCIA);
    const size_t a = linea.find('\xAB');
    if (a == std::string::npos)
        return 0;
    const size_t b = linea.find('\xBB', a + 1);
    if (b == std::string::npos)
        return 0;
    std::int32_t tipo = 0, clase = 0;
    std::string codigo;
    const std::string cuerpo = linea.substr(a + 1, b - a - 1);
    if (!lee_referencia(cuerpo.c_str(), static_cast<std::int32_t>(cuerpo.size()), tipo, clase,
                        codigo))
        return 0;
    Clis uno{4};
    // Only the first id found is used.
    referencias_texto(linea.substr(a, b - a + 1).c_str(), *m_documento, uno);
    return uno.numero() ? *uno.elemento<std::int32_t>(0) : 0;
}

// Builds the reference from the concept's type, class and code and puts it in place of the
// selection. The inserted text is then selected from its start, so rtf_efectos applies to it. The
// length is taken in QString units, matching cursor positions.
int venPLI::inserta_referencia(std::int32_t concepto)
{
    QTextEdit* e = editor();
    if (!e || concepto <= 0)
        return 0;
    Ccontab& con = m_documento->conceptos();
    const ado::Valor p[] = {ado::Valor(concepto)};
    const std::string codigo = texto_sql(*m_documento, "select cod from con where ide=?", p);
    const std::string ref = texto_referencia(con.tip(concepto), con.cla(concepto), codigo.c_str());
    QTextCursor c = e->textCursor();
    const int inicio = c.selectionStart();
    c.insertText(QString::fromStdString(a_utf8(ref)));
    c.setPosition(inicio);
    c.setPosition(c.position() + static_cast<int>(QString::fromStdString(a_utf8(ref)).size()),
                  QTextCursor::KeepAnchor);
    e->setTextCursor(c);
    (void)rtf_efectos(e, 4);
    marca_modificado();
    return 0;
}

// Checks in order that the parallel file is open, in edit mode, with a pliegos panel showing a
// concept, and reports the first failure through error_mensaje.
int venPLI::copia_paralela()
{
    venDOC* par = m_ventana->paralela();
    if (!par || !par->documento().abierto)
        return error_mensaje("%s", LEN("No está abierto el archivo paralelo"));
    if (!par->documento().modo_edicion)
        return error_mensaje("%s", LEN("El archivo paralelo no está en edición"));
    auto* otro = dynamic_cast<venPLI*>(par->panel(Cpanel_doc::pliegos));
    if (!otro)
        return error_mensaje("%s", LEN("No está abierta la ventana paralela"));
    if (!otro->concepto())
        return error_mensaje("%s", LEN("No hay concepto seleccionado en la ventana paralela"));
    QTextEdit* e = editor();
    QTextEdit* o = otro->editor();
    Ctabtex* t = otro->tabla();
    if (!e || !o || !t)
        return 0;
    const std::string rtf = rtf_documento(*e->document());
    // The RTF goes both into the other panel's editor and straight into its concept in that
    // panel's current section.
    otro->pon_texto_editor(rtf.data(), static_cast<int>(rtf.size()));
    otro->marca_modificado();
    return pon_texto_concepto(*t, otro->concepto(), t->seccion_actual(), "rtf", rtf.data(),
                              static_cast<std::int32_t>(rtf.size()));
}

int venPLI::previo_siguiente(bool siguiente)
{
    // The parallel window moves first when its panel shows a concept of the same kind one
    // step away.
    venDOC* par = m_ventana->paralela();
    auto* otro = par ? dynamic_cast<venPLI*>(par->panel(Cpanel_doc::pliegos)) : nullptr;
    if (otro && otro->concepto() && m_concepto) {
        Ccontab& a = m_documento->conceptos();
        Ccontab& b = par->documento().conceptos();
        const ado::Valor pa[] = {ado::Valor(m_concepto)};
        const ado::Valor pb[] = {ado::Valor(otro->concepto())};
        const std::string ca = texto_sql(*m_documento, "select cod from con where ide=?", pa);
        const std::string cb = texto_sql(par->documento(), "select cod from con where ide=?", pb);
        // The strings built from type, class and code must match exactly for the parallel window
        // to move too.
        if (texto_tipo_clase(a.tip(m_concepto), a.cla(m_concepto), ca) ==
            texto_tipo_clase(b.tip(otro->concepto()), b.cla(otro->concepto()), cb))
            (void)(siguiente ? par->siguiente() : par->anterior());
    }
    (void)(siguiente ? m_ventana->siguiente() : m_ventana->anterior());
    // The move may change the current concept, so the whole panel is rebuilt.
    actualiza();
    return 0;
}

// Pending edits are confirmed first. With sections 7, 9 and 12 and section 9 current, the next
// step goes to 12; from 12, or when the current section is not in the list, nothing changes and 0
// is returned.
int venPLI::seccion_vecina(bool siguiente)
{
    (void)confirma_editor_foco();
    Ctabtex* t = tabla();
    if (!t)
        return 0;
    const std::int32_t actual = t->seccion_actual();
    for (int i = 0; i < m_secciones.numero(); ++i)
        if (*m_secciones.elemento<std::int32_t>(i) == actual) {
            const int j = siguiente ? i + 1 : i - 1;
            if (j < 0 || j >= m_secciones.numero())
                return 0;
            return error_ultimo(*this, pon_seccion_actual(*m_secciones.elemento<std::int32_t>(j)));
        }
    return 0;
}

std::intptr_t venPLI::mensaje(Cmensaje& m)
{
    // Every message goes through comando; its 0 means handled, 1 not handled.
    return comando(m);
}

int venPLI::comando(Cmensaje& m)
{
    Cpresupuesto& doc = *m_documento;
    // The section list is re-read only when the count of section rows no longer matches it.
    if (m.mensaje == 134 && m.wparam) {
        if (doc.abierto) {
            const ado::Valor p[] = {ado::Valor(TIPO_SECCION)};
            if (entero_sql(doc, "select count(*) from rot where tip=?", p) != m_secciones.numero())
                actualiza();
        }
        return 1;
    }
    // The synthetic message sent by Cdoble_clic: the concept referenced on the cursor's line is
    // shown in the parallel window.
    if (m.id == EDITOR_PLI && m.mensaje == WM_LBUTTONDBLCLK) {
        if (const std::int32_t c = concepto_linea()) {
            Clis l{4};
            (void)l.agrega(&c);
            (void)muestra_en_paralela(*m_ventana, l);
        }
        return 0;
    }
    // Grid messages carry a code in the high word of wparam and a pointer in lparam: a cell to
    // fill, or a change of active cell or row.
    if (m.id == REJILLA_PLI && m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA)
            return texto_celda(*reinterpret_cast<Ccelda*>(m.lparam));
        if (codigo == VCAM_CAMBIO) {
            const auto& c = *reinterpret_cast<Ccambio_celda*>(m.lparam);
            if (c.columna == VCAM_ACTIVA || c.columna == VCAM_FILA)
                selecciona_seccion(c.fila, c.columna);
            return 1;
        }
        return 1;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    switch (m.id) {
    case EDITOR_PLI:
        // The editor's command saves its text unless a load is in progress.
        if (!m_cargando)
            (void)guarda_editor();
        return 0;
    case 310:
        // lparam carries the section to make current.
        return error_ultimo(*this, pon_seccion_actual(static_cast<std::int32_t>(m.lparam)));
    case 1000:
    case 1001:
        return previo_siguiente(es_siguiente(m.id));
    case 1002: {
        // The pattern serves as the starting name; a cancelled dialog or an empty name does
        // nothing.
        char archivo[1024] = "*.rtf";
        const std::string filtro =
            formatea("#A (%s)|%s|%s (*.*)|*.*|", "*.rtf", "*.rtf", LEN("Todos los archivos"));
        if (dialogo_abrir(m_hwnd, LEN("Importa texto"), filtro.c_str(), "cubrel/teximp.htm",
                          archivo, sizeof archivo, dirtemporal("", ""), false) != 0 ||
            !*archivo)
            return 0;
        (void)error_ultimo(*this, importa(archivo));
        return 0;
    }
    case 1003: {
        // With Control held, the export button converts every text instead.
        if (tecla_pulsada(VK_CONTROL)) {
            (void)convierte_con_aviso();
            return 0;
        }
        char archivo[1024] = "*.rtf";
        const std::string filtro =
            formatea("#A (%s)|%s|%s (*.*)|*.*|", "*.rtf", "*.rtf", LEN("Todos los archivos"));
        if (dialogo_grabar(m_hwnd, LEN("Exporta texto"), filtro.c_str(), "cubrel/teximp.htm",
                           archivo, sizeof archivo, dirtemporal("", "")) != 0 ||
            !*archivo)
            return 0;
        (void)error_ultimo(*this, exporta(archivo));
        return 0;
    }
    case 1004:
        // On acceptance the text as last loaded by carga is put back and flagged modified, so it
        // is saved again.
        if (pregunta(LEN("Deshace cambios"),
                     LEN("Deshace todos los cambios desde la creación de la ventana\nla "
                         "aceptación supone la perdida de los cambios realizados.\n¿Quiere "
                         "deshacer los cambios?"),
                     nullptr, nullptr, nullptr, nullptr, AYUDA_PLI) == 0) {
            pon_texto_editor(m_copia.numero() ? m_copia.elemento<char>(0) : "", m_copia.numero());
            marca_modificado();
        }
        return 0;
    case 1005:
        (void)error_ultimo(*this, copia_paralela());
        return 0;
    case 1006:
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1007:
        muestra_ayuda(AYUDA_PLI);
        return 0;
    case 1008:
    case 1009:
        // 1009 moves to the next section in the list, 1008 to the previous one.
        return seccion_vecina(m.id == 1009);
    case 1010:
    // 1010 lists the concepts that refer to the current one in the current section; 1011 lists the
    // concepts referenced in its plain text. Both lists are shown in the parallel window.
    case 1011: {
        Ctabtex* t = tabla();
        if (!m_concepto || !t)
            return 0;
        Clis l{4};
        if (m.id == 1010) {
            if (error_ultimo(*this,
                             conceptos_que_refieren(doc, t->seccion_actual(), m_concepto, l)) != 0)
                return 0;
        } else {
            Clis texto{1};
            if (error_ultimo(*this, lee_texto_concepto(*t, m_concepto, t->seccion_actual(), "tex",
                                                       texto)) != 0)
                return 0;
            if (texto.numero()) {
                // A terminating zero is appended because referencias_texto reads a C string.
                const char cero = 0;
                (void)texto.agrega(&cero);
                referencias_texto(texto.elemento<char>(0), doc, l);
            }
        }
        (void)muestra_en_paralela(*m_ventana, l);
        return 0;
    }
    case 1012:
        // lparam holds the tool's new check state.
        m_expandida = m.lparam != 0;
        carga();
        return 0;
    // Offers the concepts having text in the current section, sorted by code; the one chosen is
    // inserted as a reference, and none chosen does nothing.
    case 1013: {
        Ctabtex* t = tabla();
        if (!t)
            return 0;
        Clis ides{4};
        const ado::Valor p[] = {ado::Valor(t->seccion_actual())};
        if (error_ultimo(*this, consulta_enteros("select ide from con where ide in (select con "
                                                 "from tex where rot=?) order by cod",
                                                 doc, ides, p)) != 0)
            return 0;
        if (const std::int32_t c = elige_de_lista(m_hwnd, ides, doc))
            (void)error_ultimo(*this, inserta_referencia(c));
        return 0;
    }
    case 1016:
        m_ventana->abre_panel_clave("ROT", nullptr);
        return 0;
    default:
        return 1;
    }
}

venPLI* abre_panel_pliegos(venDOC& ventana)
{
    // Null when the panel slot does not hold a venPLI after opening.
    ventana.abre_panel_clave("PLI", nullptr);
    return dynamic_cast<venPLI*>(ventana.panel(Cpanel_doc::pliegos));
}

// Shows the concepts ides in the parallel window. It opens the window when there is none and the
// same file in it when it shows another or none, copies the current section over, opens its text
// panel and sets the selection. An empty list does nothing; 1 when no window or not the same file
// can be had.
int muestra_en_paralela(venDOC& ventana, const Clis& ides)
{
    if (ides.numero() == 0)
        return 0;
    Cpresupuesto& doc = ventana.documento();
    venDOC* par = ventana.paralela();
    if (!par) {
        (void)abre_ventana_documento(ventana.principal(), ventana.numero() == 0 ? 1 : 0, nullptr,
                                     nullptr, nullptr);
        par = ventana.paralela();
        if (!par)
            par = ventana_documento(ventana.principal(), ventana.numero() == 0 ? 1 : 0);
        if (!par)
            return 1;
    }
    if (par->documento().archivo != doc.archivo || !par->documento().abierto) {
        (void)par->abre_archivo(doc.archivo.c_str(), "");
        if (par->documento().archivo != doc.archivo)
            return 1;
    }
    Ctabtex* a = tabla_textos(doc);
    Ctabtex* b = tabla_textos(par->documento());
    if (a && b)
        (void)b->pon_seccion_actual(a->seccion_actual());
    if (!par->panel(Cpanel_doc::texto))
        par->abre_panel_clave("TEX", nullptr);
    Clis negados{4};
    // The selection is passed with every id negated, e.g. 15 and 22 become -15 and -22.
    for (int i = 0; i < ides.numero(); ++i) {
        const std::int32_t n = -*ides.elemento<std::int32_t>(i);
        (void)negados.agrega(&n);
    }
    par->pon_seleccion_lista(negados, LEN("Pliegos"));
    return 0;
}
