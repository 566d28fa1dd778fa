/*
 * Implements the script `dialogo` object on top of the answer point. Each member call appends one
 * CR LF line to the layout text, and field members also register a Campo keyed by its id. `grupo`
 * opens or closes a nesting level; every line names the innermost open group, or the root, as its
 * parent. `crea` adds the button line, shows the dialog through the virtual `muestra` and removes
 * the button line again. It can load field values from the settings section "dia_<name>" before
 * showing and store them back on accept. `valor` reads or writes a single field's value at any
 * time.
 */
#include "app/shell/guiones/dialogo.h"

#include <algorithm>
#include <cctype>

#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/entorno.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"

namespace
{

// Member ids that invoca switches on; they reach scripts only through the name table below.
constexpr int32_t ID_DIA_TEXTO = 1;
constexpr int32_t ID_DIA_CAMPO = 2;
constexpr int32_t ID_DIA_OPCION = 3;
constexpr int32_t ID_DIA_CAMPOM = 4;
constexpr int32_t ID_DIA_GRUPO = 5;
constexpr int32_t ID_DIA_OPCIONL = 6;
constexpr int32_t ID_DIA_BOTON = 7;
constexpr int32_t ID_DIA_CREA = 10;
constexpr int32_t ID_DIA_VALOR = 20;
constexpr int32_t ID_DIA_SELECCION = 25;
constexpr int32_t ID_DIA_AYUDA = 30;
// Id of the root container the constructor writes; padre falls back to it, so every line written
// outside a group names it as parent.
constexpr int32_t RAIZ_DIA = 10000;

// Name table searched by id_de_nombre, returned by miembros and registered once through
// registra_miembros_dialogo.
constexpr Cbas::Miembro MIEMBROS_DIA[] = {
    {"texto", ID_DIA_TEXTO},       {"campo", ID_DIA_CAMPO},     {"opcion", ID_DIA_OPCION},
    {"campoM", ID_DIA_CAMPOM},     {"grupo", ID_DIA_GRUPO},     {"opcionL", ID_DIA_OPCIONL},
    {"boton", ID_DIA_BOTON},       {"crea", ID_DIA_CREA},       {"valor", ID_DIA_VALOR},
    {"seleccion", ID_DIA_SELECCION}, {"ayuda", ID_DIA_AYUDA},
};

// "any" arguments: a number by the typed value's integer, a text by its text.
int32_t numero_dia(const Variant& v)
{
    // Any argument type is accepted: the value goes through Cdato and only its integer is kept.
    return Cdato::Cdato_variant(v).entero();
}
std::string texto_dia(const Variant& v)
{
    // A text passes unchanged; any other type is formatted by Cdato, and a null result becomes an
    // empty text so the layout never receives a null pointer.
    if (v.tipo() == VT_BSTR)
        return v.texto();
    const Cdato d = Cdato::Cdato_variant(v);
    const char* t = d.texto_formato(true, true, true);
    return t ? t : "";
}
// The integer of a field value, thousands separators left out.
int32_t entero_dia(const std::string& t)
{
    // Every separador_miles character is dropped before parsing, so a value shown with separators
    // still reads back as one number: with '.' as separator, "1.234" becomes "1234" and gives
    // 1234.
    std::string limpio;
    for (char c : t)
        if (c != separador_miles)
            limpio += c;
    return Cdato::Cdato_texto(limpio.c_str()).entero();
}
// Quotes may not end the layout text's quoted fields.
std::string cita_dia(std::string t)
{
    // Layout items quote their text with apostrophes, so an apostrophe in a script text is
    // replaced by the byte 0xB4. A line ends at CR LF, so CR and LF become spaces; otherwise a
    // label holding a newline would split its layout line in two.
    std::replace(t.begin(), t.end(), '\'', '\xB4');
    std::replace(t.begin(), t.end(), '\r', ' ');
    std::replace(t.begin(), t.end(), '\n', ' ');
    return t;
}

} // namespace

void registra_miembros_dialogo()
{
    // Member names reach the engine only after this runs.
    Cbas::registra_miembros(MIEMBROS_DIA);
}

Cdialogo_script::Cdialogo_script(Cscript* dueno) : Cbas("dialogo", dueno)
{
    // The layout text starts with the root container line, and every later line names a parent id.
    // Nothing else is written until members are called.
    m_disposicion = formatea("1,T %d:TVb0\r\n", RAIZ_DIA);
}

int32_t Cdialogo_script::id_de_nombre(std::string_view nombre, int32_t& id)
{
    // Only the fixed member names are known; any other name is left to busca_miembro's not-found
    // result.
    return busca_miembro(MIEMBROS_DIA, nombre, id);
}

std::span<const Cbas::Miembro> Cdialogo_script::miembros() const
{
    return MIEMBROS_DIA;
}

Cdialogo_script::Campo* Cdialogo_script::campo(int32_t id)
{
    // Linear search that returns the first match. registra never adds a second field with the same
    // id, so the first match is the only one.
    for (Campo& c : m_campos)
        if (c.id == id)
            return &c;
    return nullptr;
}

Cdialogo_script::Campo& Cdialogo_script::registra(int32_t tipo, int32_t id,
                                                  const std::string& accion,
                                                  const std::string& filtro)
{
    // A repeated id keeps the first registration, with its kind, action and filter. The caller has
    // still appended a new layout line for it. The returned reference points into m_campos and is
    // invalidated by the next push_back.
    if (Campo* c = campo(id))
        return *c;
    Campo c;
    c.tipo = tipo;
    c.id = id;
    c.accion = accion;
    c.filtro = filtro;
    m_campos.push_back(std::move(c));
    return m_campos.back();
}

int32_t Cdialogo_script::padre() const
{
    // The innermost open group, or the root when none is open.
    return m_grupos.empty() ? RAIZ_DIA : m_grupos.back();
}

// The question borrows c_str pointers from m_nombre, titulo and m_disposicion, which all outlive
// the call. responde fills the answer value and the answer text.
int Cdialogo_script::muestra(const std::string& titulo)
{
    Cpregunta q;
    q.ventana = m_nombre.c_str();
    q.titulo = titulo.c_str();
    q.texto = m_disposicion.c_str();
    int32_t valor = RESPUESTA_CERRADA;
    std::string texto;
    // A false return means nothing could answer the question. The -1 from error_pon is what crea
    // treats as failure.
    if (!persona().responde(q, valor, &texto)) {
        // A person with no window layer in this program: nothing can be shown.
        return error_pon(LEN("No se puede crear la ventana del diálogo"));
    }
    // Any non-zero answer counts as cancelled, and no field value changes.
    if (valor != 0)
        return 1;
    // "id=value" pairs separated by tabs; ids outside the editable ranges keep their value.
    size_t i = 0;
    while (i <= texto.size()) {
        size_t fin = texto.find('\t', i);
        if (fin == std::string::npos)
            fin = texto.size();
        const std::string par = texto.substr(i, fin - i);
        const size_t igual = par.find('=');
        if (igual != std::string::npos) {
            // A pair without '=' is skipped. The part before '=' is parsed as an integer id.
            const int32_t id = Cdato::Cdato_texto(par.substr(0, igual).c_str()).entero();
            Campo* c = campo(id);
            // Only registered fields in the two editable id ranges take a value, and buttons never
            // do. Label and group ids, which come from m_etiqueta starting above 20000, fall
            // outside both ranges. Values are cut to 2047 characters.
            if (c && ((id >= 1 && id <= 999) || (id >= 1051 && id <= 4999)) && c->tipo != BOTON)
                c->valor = par.substr(igual + 1, 2047);
        }
        i = fin + 1;
    }
    return 0;
}

// Arguments: a title text, an optional name text and an optional integer save flag. Name and flag
// are reset first, so a previous crea's name never carries over, even when the arguments are then
// rejected.
int32_t Cdialogo_script::crea(const Parametros& p, Variant* r)
{
    const size_t n = p.numero();
    m_nombre = "dialogo";
    m_guarda = 0;
    if (n < 1 || n > 3 || p.arg(0).tipo() != VT_BSTR || (n >= 2 && p.arg(1).tipo() != VT_BSTR) ||
        (n == 3 && p.arg(2).tipo() != VT_I4))
        return DISP_E_BADPARAMCOUNT;
    const std::string titulo = p.arg(0).texto();
    if (n >= 2)
        m_nombre = p.arg(1).texto().substr(0, 255);
    if (n == 3)
        m_guarda = p.arg(2).i4();
    // With the save flag on, each field takes its stored setting before the dialog is shown. A
    // missing or empty setting keeps the value the script gave.
    const std::string seccion = "dia_" + m_nombre;
    if (m_guarda) {
        for (Campo& c : m_campos) {
            const char* v = lee_ajuste(seccion.c_str(), formatea("%d", c.id));
            if (v && *v)
                c.valor = v;
        }
    }
    // The button line is added only for this showing and then removed, so a script can add more
    // lines and call crea again without repeating the buttons. Which form of the line is used
    // depends only on whether a help text is set.
    const std::string previa = m_disposicion;
    m_disposicion += m_ayuda.empty() ? "1,THl0,,,:2m  1000:PAC PCA\r\n"
                                     : "1,THl0,,,:2m  1000:PAC PCA PA\r\n";
    const int res = muestra(titulo);
    m_disposicion = previa;
    // A dialog that could not be made interrupts the script through the owning host, or returns
    // E_FAIL when there is no host.
    if (res < 0) {
        if (Cscript* h = dueno())
            return h->interrumpe(SCRIPT_FALLO);
        return E_FAIL;
    }
    // Values are stored only on accept, one setting per field id, buttons included.
    if (res == 0 && m_guarda) {
        for (const Campo& c : m_campos)
            (void)pon_ajuste(seccion.c_str(), formatea("%d", c.id), c.valor.c_str());
    }
    if (r)
        r->pon_i4(res == 0 ? 0 : 1);
    return S_OK;
}

// With one integer argument this reads the field; with a second argument it writes the field. An
// unknown id shows an error message and interrupts the script.
int32_t Cdialogo_script::valor(const Parametros& p, Variant* r)
{
    const size_t n = p.numero();
    if (n < 1 || n > 2 || p.arg(0).tipo() != VT_I4)
        return DISP_E_BADPARAMCOUNT;
    const int32_t id = p.arg(0).i4();
    Campo* c = campo(id);
    if (!c) {
        error_mensaje("%s (%d)", LEN("Campo no encontrado"), id);
        (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
        if (Cscript* h = dueno())
            return h->interrumpe(SCRIPT_FALLO);
        return E_FAIL;
    }
    if (n == 2) {
        const Variant& v = p.arg(1);
        // An integer is stored as text with thousands separators; other types are stored through
        // texto_dia.
        if (v.tipo() == VT_I4) {
            const char* t = entero_texto_miles(v.i4());
            c->valor = t ? t : "";
        } else
            c->valor = texto_dia(v);
        return S_OK;
    }
    // A read with no result slot has nothing to do.
    if (!r)
        return S_OK;
    // Check boxes and option groups read back as integers; for an option group the value is the
    // index of the chosen option. Buttons read as an empty text, and every other kind reads as its
    // stored text.
    switch (c->tipo) {
    case MARCA:
    case OPCIONES:
        r->pon_i4(entero_dia(c->valor));
        break;
    case BOTON:
        r->pon_texto("");
        break;
    default:
        r->pon_texto(c->valor);
    }
    return S_OK;
}

// The parent is taken before the switch, so a `grupo` call writes its own line under the enclosing
// level before it pushes itself.
int32_t Cdialogo_script::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    if (dueno_terminado())
        return E_FAIL;
    const size_t n = p.numero();
    const int32_t pad = padre();
    switch (id) {
    case ID_DIA_TEXTO:
        if (n > 2)
            return DISP_E_BADPARAMCOUNT;
        // With no arguments the line carries no text. Otherwise the first argument is quoted as
        // the shown text, and the optional second argument is inserted as given into the item's
        // letters.
        if (n == 0)
            m_disposicion += formatea("%d,T,,,:m SH\r\n", pad);
        else
            m_disposicion += formatea("%d,T,,,:m S%s,'%s'\r\n", pad,
                                      n == 2 ? texto_dia(p.arg(1)).c_str() : "",
                                      cita_dia(texto_dia(p.arg(0))).c_str());
        return S_OK;
    case ID_DIA_CAMPO:
    case ID_DIA_CAMPOM: {
        // Arguments: a non-zero id, an optional label, an optional width (default 10) and a fourth
        // argument. For `campo` the fourth argument is the word "clave", compared through
        // compara_texto; for `campoM` it is a line count (default 4).
        if (n < 1 || n > 4)
            return DISP_E_BADPARAMCOUNT;
        const int32_t cid = numero_dia(p.arg(0));
        if (cid == 0)
            return DISP_E_BADPARAMCOUNT;
        const std::string etiqueta = n >= 2 ? cita_dia(texto_dia(p.arg(1))) : std::string();
        const int32_t ancho = n >= 3 ? numero_dia(p.arg(2)) : 10;
        std::string letras = id == ID_DIA_CAMPO ? "ES" : "EM";
        std::string opcion, lineas;
        if (id == ID_DIA_CAMPO) {
            if (n == 4 && p.arg(3).tipo() == VT_BSTR &&
                compara_texto(p.arg(3).texto().c_str(), "clave", 1) == 0)
                opcion = "k";
        } else {
            lineas = formatea(",%dy", n == 4 ? numero_dia(p.arg(3)) : 4);
        }
        // A label adds a second item whose id is the next m_etiqueta. For example, campo(5,
        // "Nombre", 20) at the root with m_etiqueta 20000 writes "10000,TH,,,:m 5:ES,,-20
        // 20001:S,'Nombre',-10:m". Both kinds are registered as text fields.
        if (etiqueta.empty())
            m_disposicion += formatea("%d,TH,,,:m %d:%s%s,,-%d%s\r\n", pad, cid, letras.c_str(),
                                      opcion.c_str(), ancho, lineas.c_str());
        else
            m_disposicion += formatea("%d,TH,,,:m %d:%s%s,,-%d%s %d:S,'%s',-10:m\r\n", pad, cid,
                                      letras.c_str(), opcion.c_str(), ancho, lineas.c_str(),
                                      ++m_etiqueta, etiqueta.c_str());
        registra(TEXTO, cid, "", "");
        return S_OK;
    }
    case ID_DIA_OPCION: {
        // Takes a non-zero integer id and a text. Without ';' the text makes one check box; with
        // ';' it makes an option group.
        if (n != 2 || p.arg(0).tipo() != VT_I4 || p.arg(0).i4() == 0 || p.arg(1).tipo() != VT_BSTR)
            return DISP_E_BADPARAMCOUNT;
        const int32_t cid = p.arg(0).i4();
        const std::string t = cita_dia(p.arg(1).texto());
        // The check box's caption is a separate item that takes the next m_etiqueta id.
        if (t.find(';') == std::string::npos) {
            m_disposicion += formatea("%d,TH,,,:m %d:BCb0e1,'%s' %d:S\r\n", pad, cid, t.c_str(),
                                      ++m_etiqueta);
            registra(MARCA, cid, "", "");
        } else {
            std::string linea = formatea("%d,TV,,,:m ", pad);
            size_t i = 0;
            int32_t k = 0;
            // Each ';'-separated piece takes the next consecutive id, so "A;B;C" with id 100 gives
            // items 100, 101 and 102. A trailing ';' adds one empty item. Only the first id is
            // registered; its value is the index of the chosen piece.
            while (i <= t.size()) {
                size_t fin = t.find(';', i);
                if (fin == std::string::npos)
                    fin = t.size();
                linea += formatea(" %d:BRb0j0,'%s' ", cid + k++, t.substr(i, fin - i).c_str());
                i = fin + 1;
            }
            m_disposicion += linea + "\r\n";
            registra(OPCIONES, cid, "", "");
        }
        return S_OK;
    }
    case ID_DIA_GRUPO: {
        if (n > 2)
            return DISP_E_BADPARAMCOUNT;
        // With no arguments the innermost group is closed; with none open, nothing happens.
        if (n == 0) {
            if (!m_grupos.empty())
                m_grupos.pop_back();
            return S_OK;
        }
        // Letters are uppercased. A first letter 'V' keeps only "V", any other first letter keeps
        // all of them, and the optional second argument is appended as given.
        std::string letras = texto_dia(p.arg(0));
        for (char& c : letras)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const std::string opciones = n == 2 ? texto_dia(p.arg(1)) : std::string();
        const int32_t gid = ++m_etiqueta;
        if (letras.empty())
            m_disposicion += formatea("%d %d:TV%s\r\n", pad, gid, opciones.c_str());
        else
            m_disposicion += formatea("%d,TV %d:T%s%s\r\n", pad, gid,
                                      letras[0] == 'V' ? "V" : letras.c_str(), opciones.c_str());
        // The new group's id comes from m_etiqueta and is pushed, so the lines that follow nest
        // inside it until `grupo()` is called with no arguments.
        m_grupos.push_back(gid);
        return S_OK;
    }
    case ID_DIA_OPCIONL: {
        if (n < 3 || n > 4)
            return DISP_E_BADPARAMCOUNT;
        const int32_t cid = numero_dia(p.arg(0));
        const std::string etiqueta = cita_dia(texto_dia(p.arg(1)));
        // The item list is cut to 2047 characters before quoting, and ';' separators become '|'.
        // The width, default 10, is written only when there is a label.
        std::string items = cita_dia(texto_dia(p.arg(2)).substr(0, 2047));
        std::replace(items.begin(), items.end(), ';', '|');
        const int32_t ancho = n == 4 ? numero_dia(p.arg(3)) : 10;
        if (etiqueta.empty())
            m_disposicion += formatea("%d,TH,,,:m %d:CLv1,'%s'\r\n", pad, cid, items.c_str());
        else
            m_disposicion += formatea("%d,TH,,,:m %d:CLv1,'%s',-%d %d:S,'%s',-10:m\r\n", pad, cid,
                                      items.c_str(), ancho, ++m_etiqueta, etiqueta.c_str());
        // Registered as a list; its value is the chosen item's text.
        registra(LISTA, cid, "", "");
        return S_OK;
    }
    case ID_DIA_BOTON: {
        // Arguments: id, caption, action text, filter text and optional letters. Action and filter
        // are kept on the field for the window to use when the button is pressed.
        if (n != 4 && n != 5)
            return DISP_E_BADPARAMCOUNT;
        const int32_t cid = numero_dia(p.arg(0));
        const std::string letras = n == 5 ? texto_dia(p.arg(4)) : std::string();
        m_disposicion += formatea("%d,TH,,:m:m,:m %d:B%s,'%s'\r\n", pad, cid, letras.c_str(),
                                  cita_dia(texto_dia(p.arg(1))).c_str());
        registra(BOTON, cid, texto_dia(p.arg(2)), texto_dia(p.arg(3)));
        return S_OK;
    }
    case ID_DIA_CREA:
        return crea(p, r);
    case ID_DIA_VALOR:
        return valor(p, r);
    case ID_DIA_SELECCION: {
        // Only an existing field takes the selection text, cut to 255 characters; an unknown id is
        // ignored and still succeeds.
        if (n != 2 || p.arg(0).tipo() != VT_I4 || p.arg(1).tipo() != VT_BSTR)
            return DISP_E_BADPARAMCOUNT;
        if (Campo* c = campo(p.arg(0).i4()))
            c->seleccion = p.arg(1).texto().substr(0, 255);
        return S_OK;
    }
    case ID_DIA_AYUDA:
        // Only the help text's emptiness is used here, to choose the button line in crea.
        if (n != 1 || p.arg(0).tipo() != VT_BSTR)
            return DISP_E_BADPARAMCOUNT;
        m_ayuda = p.arg(0).texto().substr(0, 255);
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

#ifndef CUBREL_DIALOGO_VENTANA
// In builds without the window variant, scripts get the plain object, whose muestra always goes
// through the answer point.
Cdialogo_script* crea_dialogo_script(Cscript* dueno)
{
    return new Cdialogo_script(dueno);
}
#endif
