// HTML editing in the text field's HTML mode: the insertion request of links, images and mail
// addresses, the tags typed for it, a selected tag read back into a request, rotating-image
// entries and the preview page. Images are named behind the folder token "***RUTAIMG***".
// Texts are 1252.
#pragma once
#include <cstdint>
#include <string>

class Cedita;

/// Kinds of insertion.
enum : std::int32_t { HTML_ENLACE = 1, HTML_IMAGEN = 2, HTML_CORREO = 3, HTML_ROTATIVA = 4 };

inline constexpr const char* RUTA_IMAGENES_HTML = "***RUTAIMG***";

/// What the insertion dialog edits.
struct Cpeticion_insercion {
    std::int32_t tipo = 0;
    std::string titulo, icono, cabecera;
    std::string texto;     // shown for a link or mail address
    std::string direccion; // link target or mail address
    std::string imagen;    // image file name, without folder
    std::int32_t prioridad = 0;
    std::int32_t destino = 0;    // link target code 0..4
    std::int32_t alineacion = 0; // image alignment code 0..5
    std::int32_t ancho = 0, alto = 0;
    std::int32_t margen_sup = 0, margen_inf = 0, margen_izq = 0, margen_der = 0;
};

/// The target attribute of a code ("" for 0 or unknown) and back (0 for anything else).
const char* atributo_destino(std::int32_t codigo);
std::int32_t codigo_destino(const char* atributo);
const char* atributo_alineacion(std::int32_t codigo);
std::int32_t codigo_alineacion(const char* atributo);
/// Labels of the target and alignment codes, translated, for the dialog's lists.
const char* etiqueta_destino(std::int32_t codigo);
const char* etiqueta_alineacion(std::int32_t codigo);

/// Fills the request from a selected tag: a whole link (text, address without "mailto:",
/// target), or any selection as the text, plus an image tag's attributes. Values of 256
/// characters or more are not taken.
void lee_etiqueta(Cpeticion_insercion& p, const std::string& seleccion);
/// The text typed for an accepted request of kind 1, 2 or 3.
std::string etiqueta_insercion(const Cpeticion_insercion& p);
/// The entry of a rotating image: "priority;" then the image, in a link when it has an address.
std::string texto_rotativa(const Cpeticion_insercion& p);
/// The preview page of an edited text: line ends as "<br>", the image token as the folder.
std::string pagina_vista_previa(const std::string& texto, const std::string& carpeta_imagenes);

/// The folder of the HTML images (settings "html_imagenes"; the user's data folder otherwise).
std::string carpeta_imagenes_html();

/// The insertion dialog: 0 accepted (the request holds the entries), 1 cancelled.
int dialogo_insertar(Cpeticion_insercion& p);
/// The dialog of a rotating image: its entry, or empty when cancelled or without image.
std::string imagen_rotativa();
/// Shows the text as a page in a modal window.
void vista_previa(const std::string& texto);
/// Runs commands 3585-3616 on a field in HTML mode; false for other commands.
bool orden_html(Cedita& campo, int id);
