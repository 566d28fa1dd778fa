/*
 * Implements Cxml and the free node helpers over pugixml, using libxml2 and libxslt only for XSLT.
 * Text crosses the interface as 1252 and is held as UTF-8: u8x converts names, paths and values on
 * the way in, and de_utf8 converts what comes out. Parsing builds a new document and replaces
 * m_doc only on success, with errors located and reported by carga. Paths go through selecciona,
 * which turns compile errors into failure and sorts the selection. The text of a selected node is
 * an attribute's value, a text node's value, or an element's first text child. graba writes an
 * indented copy with its own declaration, guarda writes the raw tree, and transforma serialises
 * both documents for libxslt with file writing and network access forbidden.
 */
#include "framework/sys/xml.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>

#include <libxml/parser.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "platform/automation/Variant.h"

namespace
{

// A null pointer becomes an empty text.
std::string u8x(const char* t)
{
    return a_utf8(t ? t : "");
}

// Takes the first direct text or CDATA child and skips element children before it, so
// <c><d/>dos</c> gives "dos". When there is none, returns false and leaves texto untouched.
bool primer_texto(Cnodo_xml n, std::string& texto)
{
    for (Cnodo_xml h = n.first_child(); h; h = h.next_sibling())
        if (h.type() == pugi::node_pcdata || h.type() == pugi::node_cdata) {
            texto = de_utf8(h.value());
            return true;
        }
    return false;
}

std::string texto_seleccion(const pugi::xpath_node& x)
{
    // An attribute selection yields the attribute's value.
    if (x.attribute())
        return de_utf8(x.attribute().value());
    std::string t;
    Cnodo_xml n = x.node();
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
        return de_utf8(n.value());
    (void)primer_texto(n, t);
    return t;
}

// A path that pugixml cannot compile throws; a bad path is a failure, not a crash.
bool selecciona(Cnodo_xml desde, const char* ruta, Cnodos_xml& nodos)
{
    if (!desde || !ruta)
        return false;
    try {
        pugi::xpath_query q(u8x(ruta).c_str());
        if (!q)
            return false;
        nodos = q.evaluate_node_set(desde);
        // Sorting puts the nodes in document order, so first() is the earliest match in the
        // document.
        nodos.sort();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

class Cescritor_xml : public pugi::xml_writer
{
public:
    explicit Cescritor_xml(std::FILE* f) : m_f(f) {}
    void write(const void* datos, size_t tam) override
    {
        if (std::fwrite(datos, 1, tam, m_f) != tam)
            m_bien = false;
    }
    // Becomes false after any short write and stays false.
    bool m_bien = true;

private:
    std::FILE* m_f;
};

// Empty text nodes would put the children of their element on its own line.
void quita_textos_vacios(Cnodo_xml n)
{
    // The next sibling is taken before h may be removed.
    for (Cnodo_xml h = n.first_child(); h;) {
        Cnodo_xml sig = h.next_sibling();
        // Only empty plain text nodes go; every other node is searched recursively.
        if (h.type() == pugi::node_pcdata && !*h.value())
            n.remove_child(h);
        else
            quita_textos_vacios(h);
        h = sig;
    }
}

int escribe_xml(const pugi::xml_document& doc, const char* archivo, unsigned formato)
{
    std::FILE* f = std::fopen(u8x(archivo).c_str(), "wb");
    if (!f) {
        (void)error_mensaje("%s (%s)", LEN("Al grabar archivo"), archivo);
        return 0;
    }
    Cescritor_xml w(f);
    doc.save(w, "  ", formato, pugi::encoding_utf8);
    // The file counts as written only when every write succeeded and it closed without error.
    const bool bien = w.m_bien && std::fclose(f) == 0;
    if (!bien)
        (void)error_mensaje("%s (%s)", LEN("Al grabar archivo"), archivo);
    return bien ? 1 : 0;
}

} // namespace

Cxml::Cxml() = default;
Cxml::~Cxml() = default;

int Cxml::crea(const char* nombre)
{
    // When a document already exists, the new element is appended after its current top-level
    // nodes.
    if (!m_doc)
        m_doc = std::make_unique<pugi::xml_document>();
    return m_doc->append_child(u8x(nombre).c_str()) ? 1 : 0;
}

int Cxml::carga(const pugi::xml_parse_result& r, const std::string& origen)
{
    if (r)
        return 1;
    // Line and position of the error, counted from 1 as the message gives them.
    int linea = 1, posicion = 1;
    // The count stops at the end of the source, whatever the offset.
    for (ptrdiff_t i = 0; i < r.offset && i < static_cast<ptrdiff_t>(origen.size()); ++i) {
        if (origen[i] == '\n') {
            ++linea;
            posicion = 1;
        } else
            ++posicion;
    }
    char texto[256];
    std::snprintf(texto, sizeof texto, "Error 0x%.8X on line %d, position %d\r\nReason: %s",
                  static_cast<unsigned>(r.status), linea, posicion, r.description());
    (void)error_pon(texto);
    (void)persona().mensaje(Ctipo_mensaje::avisa, "Error Loading XML", texto);
    return 0;
}

int Cxml::abre(const char* archivo)
{
    // The old document is dropped first, so a failed open leaves no document at all.
    m_doc.reset();
    std::ifstream f(u8x(archivo), std::ios::binary);
    if (!f) {
        (void)error_mensaje("%s (%s)", LEN("No se puede abrir el archivo"), archivo);
        return 0;
    }
    std::stringstream s;
    s << f.rdbuf();
    const std::string bytes = s.str();
    auto doc = std::make_unique<pugi::xml_document>();
    // The bytes are parsed with the encoding pugixml detects from them.
    if (!carga(doc->load_buffer(bytes.data(), bytes.size()), bytes))
        return 0;
    m_doc = std::move(doc);
    return 1;
}

int Cxml::analiza_texto(const char* texto)
{
    // The 1252 text is converted first and parsed as UTF-8.
    const std::string u = u8x(texto);
    auto doc = std::make_unique<pugi::xml_document>();
    if (!carga(doc->load_buffer(u.data(), u.size(), pugi::parse_default, pugi::encoding_utf8), u))
        return 0;
    m_doc = std::move(doc);
    return 1;
}

int Cxml::declaracion()
{
    // Replaces the document with one holding only a declaration.
    return analiza_texto("<?xml version='1.0'?>");
}

int Cxml::graba(const char* archivo)
{
    if (!m_doc)
        return 0;
    // The declaration is the saver's own: version, UTF-8, standalone.
    pugi::xml_document copia;
    // Works on a copy so that m_doc keeps its declaration and empty text nodes.
    copia.reset(*m_doc);
    Cnodo_xml d = copia.first_child();
    if (d && d.type() == pugi::node_declaration)
        copia.remove_child(d);
    // agrega_hijo with empty text leaves such nodes, for example cab's in the tests.
    quita_textos_vacios(copia);
    Cnodo_xml nueva = copia.prepend_child(pugi::node_declaration);
    nueva.append_attribute("version") = "1.0";
    nueva.append_attribute("encoding") = "UTF-8";
    nueva.append_attribute("standalone") = "yes";
    return escribe_xml(copia, archivo, pugi::format_indent);
}

int Cxml::guarda(const char* archivo)
{
    if (!m_doc)
        return 0;
    // Raw output with no indentation and no added declaration.
    return escribe_xml(*m_doc, archivo, pugi::format_raw | pugi::format_no_declaration);
}

int Cxml::texto_xml(std::string& texto) const
{
    if (!m_doc)
        return 0;
    std::ostringstream s;
    m_doc->save(s, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    // The UTF-8 serialisation is returned as 1252.
    texto = de_utf8(s.str());
    return 1;
}

namespace
{

// A libxml2 document of a pugixml one, parsed without the network, DTDs or entity expansion.
xmlDocPtr doc_libxml(const pugi::xml_document& d)
{
    std::ostringstream s;
    d.save(s, "", pugi::format_raw, pugi::encoding_utf8);
    const std::string t = s.str();
    // The caller owns the returned document and must free it; null means the text could not be
    // parsed.
    return xmlReadMemory(t.data(), static_cast<int>(t.size()), "cubrel.xml", "UTF-8",
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

// The messages of the transform library, collected instead of printed.
void junta_error_xslt(void* dato, const char* formato, ...)
{
    auto* t = static_cast<std::string*>(dato);
    char buf[512];
    va_list ap;
    va_start(ap, formato);
    std::vsnprintf(buf, sizeof buf, formato, ap);
    va_end(ap);
    // Each message is cut at 511 characters, and collection stops once about 1024 characters are
    // held.
    if (t->size() < 1024)
        *t += buf;
}

// Points the library's messages at a text while it lives.
class Cerrores_xslt
{
public:
    Cerrores_xslt()
    {
        // libxslt's and libxml2's messages both go to texto.
        xsltSetGenericErrorFunc(&texto, junta_error_xslt);
        xmlSetGenericErrorFunc(&texto, junta_error_xslt);
    }
    ~Cerrores_xslt()
    {
        // Cleared again so later messages never reach this object after it is destroyed.
        xsltSetGenericErrorFunc(nullptr, nullptr);
        xmlSetGenericErrorFunc(nullptr, nullptr);
    }
    Cerrores_xslt(const Cerrores_xslt&) = delete;
    Cerrores_xslt& operator=(const Cerrores_xslt&) = delete;
    /// Records the first line of what was said (or `defecto`). 0.
    int registra(const char* defecto) const
    {
        // Only the first line is kept, for example "XSLT: " followed by the library's first
        // complaint.
        std::string l = texto.substr(0, texto.find('\n'));
        (void)error_mensaje("XSLT: %s", l.empty() ? defecto : de_utf8(l).c_str());
        return 0;
    }
    std::string texto;
};

} // namespace

int Cxml::transforma(const Cxml& estilo, std::string& resultado) const
{
    // Cleared first, so any failure leaves the result empty.
    resultado.clear();
    if (!m_doc || !estilo.m_doc)
        return 0;
    // Collection starts before the stylesheet is parsed, so parsing complaints are caught too.
    Cerrores_xslt errores;
    xmlDocPtr hoja = doc_libxml(*estilo.m_doc);
    if (!hoja)
        return 0;
    xsltStylesheetPtr xsl = xsltParseStylesheetDoc(hoja); // owns `hoja` from here
    if (!xsl) {
        // The stylesheet did not take ownership of hoja, so it is freed here.
        xmlFreeDoc(hoja);
        return errores.registra("hoja de estilo incorrecta");
    }
    int r = 0;
    xmlDocPtr entrada = doc_libxml(*m_doc);
    xsltSecurityPrefsPtr seguridad = xsltNewSecurityPrefs();
    // A context is made only when the input document parsed.
    xsltTransformContextPtr ctx = entrada ? xsltNewTransformContext(xsl, entrada) : nullptr;
    // All four prohibitions must be set and attached; otherwise the transform is not run and r
    // stays 0.
    if (ctx && seguridad &&
        xsltSetSecurityPrefs(seguridad, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid) == 0 &&
        xsltSetSecurityPrefs(seguridad, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid) == 0 &&
        xsltSetSecurityPrefs(seguridad, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid) == 0 &&
        xsltSetSecurityPrefs(seguridad, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid) == 0 &&
        xsltSetCtxtSecurityPrefs(seguridad, ctx) == 0) {
        xmlDocPtr salida = xsltApplyStylesheetUser(xsl, entrada, nullptr, nullptr, nullptr, ctx);
        // A result document is not enough: the context's state must also be OK for the output to
        // be kept.
        if (salida && ctx->state == XSLT_STATE_OK) {
            xmlChar* texto = nullptr;
            int largo = 0;
            if (xsltSaveResultToString(&texto, &largo, salida, xsl) == 0) {
                // The length is what is used; a null text with length 0 gives an empty result.
                resultado = de_utf8(std::string(texto ? reinterpret_cast<const char*>(texto) : "",
                                                static_cast<size_t>(largo)));
                r = 1;
            }
            xmlFree(texto);
        }
        xmlFreeDoc(salida);
    }
    if (ctx)
        xsltFreeTransformContext(ctx);
    if (seguridad)
        xsltFreeSecurityPrefs(seguridad);
    xmlFreeDoc(entrada);
    xsltFreeStylesheet(xsl);
    // A failure records the library's first message, or the default text when it said nothing.
    if (r == 0)
        (void)errores.registra("transformación fallida");
    return r;
}

int Cxml::raiz(Cnodo_xml& nodo) const
{
    if (!m_doc)
        return 0;
    // The root is the first element child; a document with only a declaration has none and gives
    // 0.
    nodo = m_doc->document_element();
    return nodo ? 1 : 0;
}

int Cxml::etiquetas(const char* etiqueta, Cnodos_xml& nodos) const
{
    if (!m_doc || !etiqueta)
        return 0;
    // "d" becomes "//d", which matches at any depth.
    return selecciona(*m_doc, ("//" + std::string(etiqueta)).c_str(), nodos) ? 1 : 0;
}

int Cxml::agrega_hijo(Cnodo_xml* nuevo, Cnodo_xml padre, const char* nombre, const char* texto)
{
    if (!padre)
        return 0;
    Cnodo_xml e = padre.append_child(u8x(nombre).c_str());
    if (!e)
        return 0;
    // A text child is always added, even for empty text, so texto_nodo finds "" rather than
    // nothing.
    Cnodo_xml t = e.append_child(pugi::node_pcdata);
    (void)t.set_value(u8x(texto).c_str());
    if (nuevo)
        *nuevo = e;
    return 1;
}

int Cxml::agrega_hijo(Cnodo_xml* nuevo, Cnodo_xml padre, const char* nombre, int32_t valor)
{
    char t[16];
    // 16 characters hold any int32 with its sign and the terminator.
    std::snprintf(t, sizeof t, "%d", valor);
    return agrega_hijo(nuevo, padre, nombre, t);
}

int Cxml::agrega_hijo(Cnodo_xml* nuevo, Cnodo_xml padre, const char* nombre, double valor)
{
    return agrega_hijo(nuevo, padre, nombre, real_texto(valor, -1));
}

int Cxml::agrega_texto(Cnodo_xml padre, const char* texto)
{
    if (!padre)
        return 0;
    return padre.append_child(pugi::node_pcdata).set_value(u8x(texto).c_str()) ? 1 : 0;
}

int pon_atributo(Cnodo_xml elemento, const char* nombre, const Variant& valor)
{
    std::string t;
    // Empty and null values give an empty text, reals go through real_texto, and everything else
    // is converted to text, so true becomes "-1".
    switch (valor.tipo()) {
    case VT_EMPTY:
    case VT_NULL:
        break;
    case VT_R4:
    case VT_R8:
        t = real_texto(valor.tipo() == VT_R4 ? valor.r4() : valor.r8(), -1);
        break;
    default: {
        Variant v;
        // A failed conversion returns 0 before the element is touched.
        if (cambia_tipo(v, valor, VT_BSTR) != 0)
            return 0;
        t = v.texto();
        break;
    }
    }
    // Only element nodes take attributes; a null node gives 0.
    if (!elemento || elemento.type() != pugi::node_element)
        return 0;
    const std::string n = u8x(nombre);
    // An existing attribute is overwritten, never duplicated.
    pugi::xml_attribute a = elemento.attribute(n.c_str());
    if (!a)
        a = elemento.append_attribute(n.c_str());
    return a && a.set_value(u8x(t.c_str()).c_str()) ? 1 : 0;
}

int Cxml::pon_atributo_texto(Cnodo_xml elemento, const char* nombre, const char* valor)
{
    if (!elemento || elemento.type() != pugi::node_element)
        return 0;
    const std::string n = u8x(nombre);
    pugi::xml_attribute a = elemento.attribute(n.c_str());
    if (!a)
        a = elemento.append_attribute(n.c_str());
    return a && a.set_value(u8x(valor).c_str()) ? 1 : 0;
}

int Cxml::texto_ruta(const char* ruta, std::string& texto) const
{
    Cnodo_xml r;
    Cnodos_xml ns;
    // Fails when the path selects nothing, unlike texto_hijo.
    if (!raiz(r) || !selecciona(r, ruta, ns) || ns.empty())
        return 0;
    texto = texto_seleccion(ns.first());
    return 1;
}

int Cxml::nodos_raiz(const char* ruta, Cnodos_xml& nodos) const
{
    Cnodo_xml r;
    return raiz(r) && selecciona(r, ruta, nodos) ? 1 : 0;
}

int Cxml::primer_nodo(const char* ruta, Cnodo_xml& nodo) const
{
    Cnodos_xml ns;
    if (!nodos_raiz(ruta, ns) || ns.empty())
        return 0;
    nodo = ns.first().node();
    return 1;
}

int Cxml::busca_nodo(const char* ruta, const char* texto, Cnodo_xml& nodo) const
{
    Cnodos_xml ns;
    if (!nodos_raiz(ruta, ns))
        return 0;
    // Returns the first match in document order whose first text equals texto; a null texto
    // matches an empty or missing text.
    for (const pugi::xpath_node& x : ns) {
        std::string t;
        (void)texto_nodo(x.node(), t);
        if (t == (texto ? texto : "")) {
            nodo = x.node();
            return 1;
        }
    }
    return 0;
}

int texto_nodo(Cnodo_xml nodo, std::string& texto)
{
    // Cleared so that a node without text gives an empty text.
    texto.clear();
    return nodo && primer_texto(nodo, texto) ? 1 : 0;
}

int texto_nodo(Cnodo_xml nodo, int32_t& valor)
{
    std::string t;
    const int r = texto_nodo(nodo, t);
    // Missing text converts to 0, while r still tells whether text was found.
    valor = static_cast<int32_t>(std::atol(t.c_str()));
    return r;
}

int texto_nodo(Cnodo_xml nodo, double& valor)
{
    std::string t;
    const int r = texto_nodo(nodo, t);
    valor = std::atof(t.c_str());
    return r;
}

int texto_hijo(Cnodo_xml nodo, const char* ruta, std::string& texto)
{
    Cnodos_xml ns;
    if (!selecciona(nodo, ruta, ns))
        return 0;
    // A valid path that selects nothing is success with empty text; only a null node or an
    // uncompilable path fails.
    texto = ns.empty() ? std::string() : texto_seleccion(ns.first());
    return 1;
}

int texto_hijo(Cnodo_xml nodo, const char* ruta, int32_t& valor)
{
    std::string t;
    const int r = texto_hijo(nodo, ruta, t);
    valor = static_cast<int32_t>(std::atol(t.c_str()));
    return r;
}

int texto_hijo(Cnodo_xml nodo, const char* ruta, double& valor)
{
    std::string t;
    const int r = texto_hijo(nodo, ruta, t);
    valor = std::atof(t.c_str());
    return r;
}

int atributo(Cnodo_xml nodo, const char* nombre, std::string& texto)
{
    // A null node has no attributes, so the call gives 0.
    const pugi::xml_attribute a = nodo.attribute(u8x(nombre).c_str());
    if (!a)
        return 0;
    texto = de_utf8(a.value());
    return 1;
}

int nodo(Cnodo_xml desde, const char* ruta, Cnodo_xml& hallado)
{
    Cnodos_xml ns;
    if (!selecciona(desde, ruta, ns) || ns.empty())
        return 0;
    hallado = ns.first().node();
    return 1;
}

int nodos(Cnodo_xml desde, const char* ruta, Cnodos_xml& hallados)
{
    return selecciona(desde, ruta, hallados) ? 1 : 0;
}

int padre(Cnodo_xml nodo, Cnodo_xml& superior)
{
    // A null node, or one with no parent, gives 0 and leaves superior as it was.
    if (!nodo || !nodo.parent())
        return 0;
    superior = nodo.parent();
    return 1;
}

std::string nombre_nodo(Cnodo_xml nodo)
{
    // Text and CDATA nodes give their content, and every other node gives its name.
    if (nodo.type() == pugi::node_pcdata || nodo.type() == pugi::node_cdata)
        return de_utf8(nodo.value());
    return de_utf8(nodo.name());
}
