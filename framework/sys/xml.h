// XML documents: one document built, loaded, read by XPath and written indented in UTF-8,
// over pugixml. Names and texts cross this layer as 1252 bytes. No Qt.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <pugixml.hpp>

class Variant;

/// A node of a document (null when absent); valid while its document lives.
using Cnodo_xml = pugi::xml_node;
/// Nodes selected by a path.
using Cnodos_xml = pugi::xpath_node_set;

/// One XML document. Results are 1 for success and 0 for failure unless said otherwise.
class Cxml
{
public:
    Cxml();
    virtual ~Cxml();
    Cxml(const Cxml&) = delete;
    Cxml& operator=(const Cxml&) = delete;

    /// Releases the document.
    void vacia() { m_doc.reset(); }
    /// Creates the document when there is none and appends a root element `nombre`.
    int crea(const char* nombre);
    /// Replaces the document by the file's (path 1252). A parse error is shown as a warning
    /// titled "Error Loading XML" with its line and position; then 0 and no document.
    int abre(const char* archivo);
    /// Parses a text into a new document that replaces the current one on success.
    int analiza_texto(const char* texto);
    /// Loads the bare declaration "<?xml version='1.0'?>".
    int declaracion();
    /// Writes the document to the file: declaration naming UTF-8, one element per line,
    /// indented.
    int graba(const char* archivo);
    /// Writes the document as it stands (no indentation).
    int guarda(const char* archivo);
    /// The document's XML text (1252).
    int texto_xml(std::string& texto) const;
    /// The document element (null without one).
    int raiz(Cnodo_xml& nodo) const;
    /// The document itself; null without one.
    pugi::xml_document* documento() { return m_doc.get(); }
    /// Applies `estilo` as an XSL stylesheet to this document; the result as its output method
    /// writes it (1252). The stylesheet may read local files but not the network, and may
    /// write nothing. 0 without either document or when the transform fails.
    int transforma(const Cxml& estilo, std::string& resultado) const;
    /// Every element named `etiqueta`, in document order.
    int etiquetas(const char* etiqueta, Cnodos_xml& nodos) const;

    /// Appends to `padre` an element `nombre` holding a text node with `texto` (an empty text
    /// still makes the node); the new element in `nuevo` when not null.
    int agrega_hijo(Cnodo_xml* nuevo, Cnodo_xml padre, const char* nombre, const char* texto);
    int agrega_hijo(Cnodo_xml* nuevo, Cnodo_xml padre, const char* nombre, int32_t valor);
    /// A real as the shortest exact decimals.
    int agrega_hijo(Cnodo_xml* nuevo, Cnodo_xml padre, const char* nombre, double valor);
    /// Appends a text node.
    int agrega_texto(Cnodo_xml padre, const char* texto);
    /// Sets an attribute.
    int pon_atributo_texto(Cnodo_xml elemento, const char* nombre, const char* valor);

    /// The first node of `ruta` from the document element whose text is not selected gives 0.
    int texto_ruta(const char* ruta, std::string& texto) const;
    /// Every node of `ruta` from the document element.
    int nodos_raiz(const char* ruta, Cnodos_xml& nodos) const;
    /// The first of nodos_raiz; 0 when none.
    int primer_nodo(const char* ruta, Cnodo_xml& nodo) const;
    /// The first of nodos_raiz whose text equals `texto`.
    int busca_nodo(const char* ruta, const char* texto, Cnodo_xml& nodo) const;

private:
    int carga(const pugi::xml_parse_result& r, const std::string& origen);
    std::unique_ptr<pugi::xml_document> m_doc;
};

/// Sets an attribute to a value of any kind, as its text (a real with the shortest exact
/// decimals, a truth value as "-1" or "0", an empty value as the empty text).
int pon_atributo(Cnodo_xml elemento, const char* nombre, const Variant& valor);

/// The text of the node's first text child (the empty text first); 0 without one.
int texto_nodo(Cnodo_xml nodo, std::string& texto);
int texto_nodo(Cnodo_xml nodo, int32_t& valor);
int texto_nodo(Cnodo_xml nodo, double& valor);
/// The text of the first node that `ruta` selects from `nodo`: the empty text and 1 when
/// nothing is selected; 0 for a path that cannot be evaluated.
int texto_hijo(Cnodo_xml nodo, const char* ruta, std::string& texto);
int texto_hijo(Cnodo_xml nodo, const char* ruta, int32_t& valor);
int texto_hijo(Cnodo_xml nodo, const char* ruta, double& valor);
/// The named attribute's text; 0 when the node has none.
int atributo(Cnodo_xml nodo, const char* nombre, std::string& texto);
/// The first node (every node) that `ruta` selects from `nodo`; 0 on a bad path or none.
int nodo(Cnodo_xml desde, const char* ruta, Cnodo_xml& hallado);
int nodos(Cnodo_xml desde, const char* ruta, Cnodos_xml& hallados);
/// The parent node.
int padre(Cnodo_xml nodo, Cnodo_xml& superior);
/// The name of a node, or for a text node its text (1252).
std::string nombre_nodo(Cnodo_xml nodo);
