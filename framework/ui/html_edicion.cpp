/*
 * Builds and reads back the HTML snippets a text editor inserts: links, mail links, images and
 * rotating-image lines, each described by a Cpeticion_insercion. orden_html handles editor
 * commands. It wraps the selection in b, i or u tags, or it parses a selected tag into a request
 * with lee_etiqueta, lets the user edit the request in dialogo_insertar and types
 * etiqueta_insercion's result over the selection. The dialog is built from a layout text chosen by
 * type, filled by pon_campos and read back by lee_campos on acceptance. vista_previa writes the
 * text as a page to a temporary file and shows it.
 */
#include "framework/ui/html_edicion.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/sys/programa.h"
#include "framework/ui/Cedita.h"
#include "framework/ui/diacom.h"
#include "framework/ui/marco.h"
#include "framework/ui/persona_ui.h"
#include "framework/ui/sisven.h"

namespace
{

struct Ccodigo_html {
    const char* atributo;
    const char* etiqueta;
};

// A row's index is the code stored in a request. Row 0 is the default, with an empty attribute, so
// code 0 writes no attribute.
constexpr Ccodigo_html DESTINOS[] = {{"", "Predeterminado (ninguno)"},
                                     {"_self", "El mismo marco"},
                                     {"_top", "Toda la página"},
                                     {"_blank", "Nueva ventana"},
                                     {"_parent", "Marco primario"}};
constexpr Ccodigo_html ALINEACIONES[] = {{"", "Predeterminada"}, {"left", "Izquierda"},
                                         {"right", "Derecha"},   {"top", "Superior"},
                                         {"middle", "Medio"},    {"bottom", "Inferior"}};

// The search starts at row 1, so a null or unknown attribute gives 0; in ALINEACIONES, "right"
// gives 2.
template <size_t N> std::int32_t codigo_de(const Ccodigo_html (&tabla)[N], const char* a)
{
    for (size_t i = 1; a && i < N; ++i)
        if (compara_texto(a, tabla[i].atributo, 1) == 0)
            return static_cast<std::int32_t>(i);
    return 0;
}

bool empieza_sin_caso(const std::string& t, const char* p)
{
    const size_t n = std::strlen(p);
    // The length check comes first, so a prefix longer than the text is never compared.
    return t.size() >= n && compara_texto(t.c_str(), p, 1, static_cast<int>(n)) == 0;
}

bool acaba_sin_caso(const std::string& t, const char* p)
{
    const size_t n = std::strlen(p);
    // Compares the last strlen(p) characters of the text with p.
    return t.size() >= n && compara_texto(t.c_str() + t.size() - n, p, 1) == 0;
}

size_t busca_sin_caso(const std::string& t, const std::string& que, size_t desde = 0)
{
    // Linear scan from desde; npos once the pattern no longer fits in what is left.
    for (size_t i = desde; i + que.size() <= t.size(); ++i)
        if (compara_texto(t.c_str() + i, que.c_str(), 1, static_cast<int>(que.size())) == 0)
            return i;
    return std::string::npos;
}

// The value of an attribute: between the quote after `nombre=` and the next quote; `prefijo`
// is skipped when it follows the quote. False when absent or 256 characters or longer.
bool valor_atributo(const std::string& t, const char* nombre, std::string& valor,
                    const char* prefijo = nullptr)
{
    const std::string clave = std::string(nombre) + "=\"";
    size_t i = busca_sin_caso(t, clave);
    if (i == std::string::npos)
        return false;
    i += clave.size();
    // The prefix is skipped only when it starts exactly where the value starts, because the search
    // must return i itself.
    if (prefijo && busca_sin_caso(t, prefijo, i) == i)
        i += std::strlen(prefijo);
    const size_t f = t.find('"', i);
    if (f == std::string::npos || f - i >= 256)
        return false;
    valor = t.substr(i, f - i);
    return true;
}

std::string atributo(const char* nombre, const std::string& valor)
{
    // The leading space lets attributes be appended straight after the tag name or after another
    // attribute.
    return std::string(" ") + nombre + "=\"" + valor + "\"";
}

std::string etiqueta_imagen(const Cpeticion_insercion& p)
{
    // The request holds only the file name; the images prefix is added here and stripped again by
    // lee_etiqueta.
    std::string t = "<img" + atributo("src", RUTA_IMAGENES_HTML + p.imagen);
    if (p.ancho)
        t += atributo("width", std::to_string(p.ancho));
    if (p.alto)
        t += atributo("height", std::to_string(p.alto));
    if (p.alineacion)
        t += atributo("align", atributo_alineacion(p.alineacion));
    // Margins go in CSS shorthand order top, right, bottom, left: sup 1, der 2, inf 3, izq 4 give
    // margin: 1px 2px 3px 4px. All four are written when any is nonzero, and lee_etiqueta reads
    // them back in the same order.
    if (p.margen_sup || p.margen_inf || p.margen_izq || p.margen_der)
        t += atributo("style", formatea("margin: %dpx %dpx %dpx %dpx", p.margen_sup, p.margen_der,
                                        p.margen_inf, p.margen_izq));
    return t + " />";
}

std::string apertura_enlace(const Cpeticion_insercion& p)
{
    std::string t = "<a";
    // Code 0 writes no target attribute.
    if (p.destino != 0)
        t += atributo("target", atributo_destino(p.destino));
    return t + atributo("href", p.direccion) + ">";
}

} // namespace

const char* atributo_destino(std::int32_t c)
{
    // Codes outside 1 to 4, including 0, give an empty attribute.
    return c >= 1 && c <= 4 ? DESTINOS[c].atributo : "";
}

std::int32_t codigo_destino(const char* a)
{
    return codigo_de(DESTINOS, a);
}

const char* atributo_alineacion(std::int32_t c)
{
    return c >= 1 && c <= 5 ? ALINEACIONES[c].atributo : "";
}

std::int32_t codigo_alineacion(const char* a)
{
    return codigo_de(ALINEACIONES, a);
}

const char* etiqueta_destino(std::int32_t c)
{
    // Out-of-range codes are clamped to the table, so 9 shows the last row's label and -1 shows
    // the default's.
    return traduce(DESTINOS[std::clamp(c, 0, 4)].etiqueta);
}

const char* etiqueta_alineacion(std::int32_t c)
{
    return traduce(ALINEACIONES[std::clamp(c, 0, 5)].etiqueta);
}

void lee_etiqueta(Cpeticion_insercion& p, const std::string& s)
{
    std::string v;
    // A selected link gives its text, address and target; fields that are not found keep the
    // values the request already had.
    if (empieza_sin_caso(s, "<a ") && acaba_sin_caso(s, "</a>")) {
        // The text is what lies between the first '>' and the last '<', and it is taken only when
        // shorter than 256 characters.
        const size_t a = s.find('>'), b = s.rfind('<');
        if (a != std::string::npos && b > a && b - a - 1 < 256)
            p.texto = s.substr(a + 1, b - a - 1);
        // A mailto: prefix is stripped, so a mail link reads back as a bare address.
        if (valor_atributo(s, "href", v, "mailto:"))
            p.direccion = v;
        if (valor_atributo(s, "target", v))
            p.destino = codigo_destino(v.c_str());
        return;
    }
    // Any other selection becomes the request's text, cut to 255 characters. Image attributes are
    // read only when the selection is a whole <img ... /> tag.
    p.texto = s.substr(0, 255);
    if (!empieza_sin_caso(s, "<img ") || !acaba_sin_caso(s, "/>"))
        return;
    if (valor_atributo(s, "src", v, RUTA_IMAGENES_HTML))
        p.imagen = v;
    if (valor_atributo(s, "align", v))
        p.alineacion = codigo_alineacion(v.c_str());
    if (valor_atributo(s, "width", v))
        p.ancho = std::atoi(v.c_str());
    if (valor_atributo(s, "height", v))
        p.alto = std::atoi(v.c_str());
    if (valor_atributo(s, "style", v)) {
        const size_t m = busca_sin_caso(v, "margin: ");
        if (m != std::string::npos) {
            std::int32_t* margenes[4] = {&p.margen_sup, &p.margen_der, &p.margen_inf,
                                         &p.margen_izq};
            // Skips the 8 characters of "margin: ". Up to four numbers are read, each of which
            // must be followed by px; parsing stops at the first that is not, so "margin: 5px 3"
            // sets only the top margin.
            const char* c = v.c_str() + m + 8;
            for (std::int32_t* x : margenes) {
                char* fin = nullptr;
                const long n = std::strtol(c, &fin, 10);
                if (fin == c || std::strncmp(fin, "px", 2) != 0)
                    break;
                *x = static_cast<std::int32_t>(n);
                c = fin + 2;
                if (*c == ' ')
                    ++c;
            }
        }
    }
}

std::string etiqueta_insercion(const Cpeticion_insercion& p)
{
    switch (p.tipo) {
    case HTML_ENLACE:
        return apertura_enlace(p) + p.texto + "</a>";
    case HTML_IMAGEN:
        return etiqueta_imagen(p);
    case HTML_CORREO:
        return "<a" + atributo("href", "mailto:" + p.direccion) + ">" + p.texto + "</a>";
    default:
        // Rotating images and any other type give an empty string here; texto_rotativa builds
        // their text.
        return {};
    }
}

std::string texto_rotativa(const Cpeticion_insercion& p)
{
    // Without an image there is no line.
    if (p.imagen.empty())
        return {};
    // The line is the priority, clamped to 0 to 999999, then a semicolon and the image tag,
    // wrapped in a link when there is an address: priority 5 with an address gives 5;<a
    // href=...><img ... /></a>.
    std::string t = std::to_string(std::clamp(p.prioridad, 0, 999999)) + ";";
    if (!p.direccion.empty())
        t += apertura_enlace(p);
    t += etiqueta_imagen(p);
    if (!p.direccion.empty())
        t += "</a>";
    return t;
}

std::string pagina_vista_previa(const std::string& texto, const std::string& carpeta)
{
    std::string cuerpo;
    // marca is true when the last character was not a newline that already got its <br>. A CR
    // followed by LF adds one <br> for the pair, and repeated CRs or LFs add one each; the newline
    // characters are kept after the tag. When the text ends in ordinary text or in a complete CR
    // LF pair, marca stays true and a final <br> is added.
    bool marca = true;
    char previo = 0;
    for (char c : texto) {
        if (c == '\r' || c == '\n') {
            if (marca || c == previo) {
                cuerpo += "<br>";
                marca = false;
            } else {
                marca = true;
            }
            previo = c;
        } else {
            marca = true;
        }
        cuerpo += c;
    }
    if (marca)
        cuerpo += "<br>";
    const std::string ruta = carpeta + "/";
    // The search resumes after the inserted folder path, so a path that contains the prefix is not
    // rewritten again.
    for (size_t i = cuerpo.find(RUTA_IMAGENES_HTML); i != std::string::npos;
         i = cuerpo.find(RUTA_IMAGENES_HTML, i + ruta.size()))
        cuerpo.replace(i, std::strlen(RUTA_IMAGENES_HTML), ruta);
    return "<html>\r\n<link rel='stylesheet' href='" + ruta +
           "estilo.css' type='text/css'/>\r\n<body>\r\n" + cuerpo + "\r\n</body>\r\n</html>\r\n";
}

std::string carpeta_imagenes_html()
{
    return std::string(carpeta_privada()) + "/html";
}

void vista_previa(const std::string& texto)
{
    // Nothing is shown when no temporary name is given or when the page cannot be written.
    const char* archivo = dirtemporal("TIPCWW", "HTM");
    if (!archivo)
        return;
    const std::string ruta = archivo;
    const std::string pagina = pagina_vista_previa(texto, carpeta_imagenes_html());
    if (arcgraba_bytes(ruta.c_str(), pagina.data(), static_cast<int64_t>(pagina.size())) != 0)
        return;
    QDialog d;
    d.setObjectName("diaexplorador");
    d.setWindowTitle(QString::fromStdString(a_utf8(LEN("Vista previa"))));
    auto* capa = new QVBoxLayout(&d);
    auto* navegador = new QTextBrowser(&d);
    // Clicked links are not followed inside the preview.
    navegador->setOpenLinks(false);
    navegador->setSource(QUrl::fromLocalFile(QString::fromStdString(a_utf8(ruta))));
    capa->addWidget(navegador);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Close, &d);
    QObject::connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    capa->addWidget(botones);
    d.resize(640, 480);
    // The dialog runs only in the persona answer mode; otherwise the page is written and removed
    // without being shown.
    if (modo_respuestas() == Cmodo_respuestas::persona)
        d.exec();
    std::remove(ruta.c_str());
}

namespace
{

// These ids are the field numbers written in lineas_dialogo's layout text, so both must change
// together.
constexpr std::int32_t ID_TEXTO = 110, ID_DIRECCION = 120, ID_DESTINO = 130, ID_IMAGEN = 140,
                       ID_EXAMINAR = 145, ID_ALINEACION = 150, ID_ANCHO = 160, ID_ALTO = 170,
                       ID_SUPERIOR = 180, ID_INFERIOR = 190, ID_IZQUIERDO = 200, ID_DERECHO = 210,
                       ID_PRIORIDAD = 220;

// Folder of the last browsed image, shared by all insertion dialogs; it is set to the images
// folder before the first browse.
std::string ultima_carpeta_imagenes;

// The picture files a page can show.
constexpr const char* FILTRO_IMAGENES_HTML =
    "Archivos de imágenes|*.jpg;*.jpeg;*.png;*.gif;*.bmp;*.svg;*.webp|";

// The insertion dialog's window; the request is read back from its fields on acceptance.
class Cdialogo_insertar : public Cventana
{
public:
    Cdialogo_insertar(Cpeticion_insercion& p, std::int32_t& resultado)
        : m_p(p), m_resultado(resultado)
    {
    }

    std::intptr_t mensaje(Cmensaje& m) override
    {
        if (m.mensaje != WM_ORDEN)
            return 1;
        // Accepting (1000) reads the fields and copies a browsed image before the window goes, so
        // the request is complete when the modal loop ends; 1001 cancels.
        switch (m.id) {
        case ID_EXAMINAR:
            examina();
            return 0;
        case 1000:
            lee_campos();
            copia_imagen();
            m_resultado = 0;
            destruye_hwnd(m_hwnd);
            return 0;
        case 1001:
            m_resultado = 1;
            destruye_hwnd(m_hwnd);
            return 0;
        default:
            return 1;
        }
    }

    void pon_campos()
    {
        Clistex d, a;
        // Every label from code 0 up is added, so a list position equals its code.
        for (int i = 0; i <= 4; ++i)
            d.agrega(etiqueta_destino(i));
        for (int i = 0; i <= 5; ++i)
            a.agrega(etiqueta_alineacion(i));
        lista_pon_textos(ID_DESTINO, d, m_p.destino);
        lista_pon_textos(ID_ALINEACION, a, m_p.alineacion);
        pon_texto_id(ID_TEXTO, m_p.texto.c_str());
        pon_texto_id(ID_DIRECCION, m_p.direccion.c_str());
        pon_texto_id(ID_IMAGEN, m_p.imagen.c_str());
        const std::pair<std::int32_t, std::int32_t> numeros[] = {
            {ID_ANCHO, m_p.ancho},          {ID_ALTO, m_p.alto},
            {ID_SUPERIOR, m_p.margen_sup},  {ID_INFERIOR, m_p.margen_inf},
            {ID_IZQUIERDO, m_p.margen_izq}, {ID_DERECHO, m_p.margen_der},
            {ID_PRIORIDAD, m_p.prioridad}};
        // A zero value leaves its field blank; lee_campos reads a blank field back as 0 through
        // atoi.
        for (const auto& [id, n] : numeros)
            if (n)
                pon_texto_id(id, std::to_string(n).c_str());
    }

private:
    std::string campo(std::int32_t id)
    {
        const char* t = texto_id(id);
        return t ? t : "";
    }
    std::int32_t numero(std::int32_t id) { return std::atoi(campo(id).c_str()); }

    void lee_campos()
    {
        // Only fields present in the current layout are read, since, for example, a mail dialog
        // has no target list and no image fields.
        if (busca_id(ID_TEXTO))
            m_p.texto = campo(ID_TEXTO);
        if (busca_id(ID_DIRECCION))
            m_p.direccion = campo(ID_DIRECCION);
        // A list with no choice gives a negative position, which is stored as code 0.
        if (busca_id(ID_DESTINO))
            m_p.destino = std::max(0, lista_actual(ID_DESTINO));
        if (busca_id(ID_IMAGEN))
            m_p.imagen = campo(ID_IMAGEN);
        if (busca_id(ID_ALINEACION))
            m_p.alineacion = std::max(0, lista_actual(ID_ALINEACION));
        std::int32_t* numeros[] = {&m_p.ancho,      &m_p.alto,       &m_p.margen_sup,
                                   &m_p.margen_inf, &m_p.margen_izq, &m_p.margen_der,
                                   &m_p.prioridad};
        const std::int32_t ids[] = {ID_ANCHO,     ID_ALTO,    ID_SUPERIOR, ID_INFERIOR,
                                    ID_IZQUIERDO, ID_DERECHO, ID_PRIORIDAD};
        for (size_t i = 0; i < std::size(ids); ++i)
            if (busca_id(ids[i]))
                *numeros[i] = numero(ids[i]);
    }

    void examina()
    {
        if (ultima_carpeta_imagenes.empty())
            ultima_carpeta_imagenes = carpeta_imagenes_html();
        char ruta[4096] = {};
        // A cancelled dialog or an empty path changes nothing.
        if (dialogo_abrir(m_hwnd, LEN("Imagen a insertar"), FILTRO_IMAGENES_HTML, nullptr, ruta,
                          sizeof ruta, ultima_carpeta_imagenes.c_str(), false) != 0 ||
            !*ruta)
            return;
        const std::filesystem::path p(ruta);
        ultima_carpeta_imagenes = p.parent_path().string();
        // copia_imagen needs the full path, while the request and field get only the file name,
        // because tags name images inside the images folder.
        m_elegida = ruta;
        m_p.imagen = p.filename().string();
        pon_texto_id(ID_IMAGEN, m_p.imagen.c_str());
    }

    // An image browsed from another folder is copied into the images folder.
    void copia_imagen()
    {
        if (m_elegida.empty())
            return;
        const std::string carpeta = carpeta_imagenes_html();
        const std::filesystem::path origen(m_elegida);
        // Both folders get a trailing slash before comparing, so an image already in the images
        // folder is not copied.
        if (compara_texto((origen.parent_path().string() + "/").c_str(), (carpeta + "/").c_str(),
                          1) == 0)
            return;
        std::error_code e;
        // The folder is created when missing, and a file of the same name is overwritten. A
        // failure is reported, but the dialog is still accepted.
        std::filesystem::create_directories(carpeta, e);
        std::filesystem::copy_file(origen, std::filesystem::path(carpeta) / origen.filename(),
                                   std::filesystem::copy_options::overwrite_existing, e);
        if (e)
            dialogo_error("%s: %s", LEN("No se puede copiar la imagen"), m_elegida.c_str());
    }

    Cpeticion_insercion& m_p;
    std::int32_t& m_resultado;
    std::string m_elegida;
};

std::string lineas_dialogo(const Cpeticion_insercion& p)
{
    // The layout depends on the request type. Links and mail get text and address fields, and
    // links also get a target list. Image types get a file field with a browse button; rotating
    // images add priority, address and target, and every image type ends with design, size and
    // margin groups.
    std::string l = formatea("1,TH 100:SB,'%s',18,18  Sl2j0,'%s',:m\n",
                             p.icono.empty() ? "\xA1=2BAR3" : p.icono.c_str(), p.cabecera.c_str());
    l += "1,TV,,,:m 900:TVb1m\n";
    if (p.tipo == HTML_ENLACE || p.tipo == HTML_CORREO) {
        l += formatea("900,TH      110:ES,,-3   S,'%s',-1\n", LEN("Texto"));
        l += formatea("900,TH,,,:m 120:ES,,-3   S,'%s',-1\n", LEN("Dirección"));
        if (p.tipo == HTML_ENLACE)
            l += formatea("900,TH,,,:m 130:CL,,-3   S,'%s',-1\n", LEN("Marco destino"));
    } else {
        l += formatea("900,TH S,'%s'\n",
                      LEN("Seleccione el archivo que contiene la imagen a insertar"));
        l += formatea("900,TH 140:ES   145:BPl1c1e1b2f0,'...'::'%s',20,18\n", LEN("Examinar"));
        if (p.tipo == HTML_ROTATIVA) {
            l += formatea("900,TH,,,:m 220:ES,,-1   S,'%s',-3\n", LEN("Prioridad"));
            l += formatea("900,TH,,,:m 120:ES,,-3   S,'%s',-1\n", LEN("Dirección (URL)"));
            l += formatea("900,TH,,,:m 130:CL,,-3   S,'%s',-1\n", LEN("Marco destino"));
        }
        l += formatea("900,TV,,,:m 910:TVmr1,'%s'\n", LEN("Diseño"));
        l += formatea("900,TV,,,:m 920:TVmr1,'%s'\n", LEN("Tamaño (en pixeles)"));
        l += formatea("900,TV,,,:m 930:TVmr1,'%s'\n", LEN("Márgenes (en pixeles)"));
        l += formatea("910,TH 150:CL   S,'%s'\n", LEN("Alineación"));
        l += formatea("920,TH 160:ES   S,'%s'   170:ES   S,'%s'\n", LEN("Ancho"), LEN("Alto"));
        l += formatea("930,TH 180:ES   S,'%s'   190:ES   S,'%s'\n", LEN("Superior"),
                      LEN("Inferior"));
        l += formatea("930,TH 200:ES   S,'%s'   210:ES   S,'%s'\n", LEN("Izquierdo"),
                      LEN("Derecho"));
    }
    l += "1,THl0,,,:m   1000:PAC PCA PA\n";
    return l;
}

// Types the text into the field as if keyed in.
void escribe_texto(Cedita& c, const std::string& t)
{
    // Focus goes to the field first, and the text then replaces the field's current selection.
    pon_foco(c.m_hwnd);
    envia_mensaje(c.m_hwnd, EM_REPLACESEL, 1, reinterpret_cast<std::intptr_t>(t.c_str()));
}

} // namespace

int dialogo_insertar(Cpeticion_insercion& p)
{
    // The result starts at 1, so closing the window without the accept command counts as a cancel.
    std::int32_t resultado = 1;
    auto* v = new Cdialogo_insertar(p, resultado);
    // The window name carries the request type, one name per layout.
    const std::string nombre = formatea("diainsertar%d", p.tipo);
    // When creation fails, the window object is freed here and 1 is returned.
    if (v->crea_ventana(nullptr, "Pm4s1", nombre.c_str(), lineas_dialogo(p).c_str(), 4) != 0) {
        delete v;
        return 1;
    }
    pon_texto_ventana_sis(v->m_hwnd, p.titulo.c_str());
    v->pon_campos();
    v->muestra();
    std::int32_t modal = 0;
    (void)bucle_modal(modal, v->m_hwnd, false, nullptr);
    if (es_ventana(v->m_hwnd))
        delete v;
    return resultado;
}

std::string imagen_rotativa()
{
    Cpeticion_insercion p;
    p.tipo = HTML_ROTATIVA;
    p.titulo = p.cabecera = LEN("Añadir imagen rotativa");
    p.icono = "\xA1"
              "D4ICONOS16";
    // A new rotating image starts at priority 1; a cancelled dialog gives an empty string.
    p.prioridad = 1;
    if (dialogo_insertar(p) != 0)
        return {};
    return texto_rotativa(p);
}

bool orden_html(Cedita& c, int id)
{
    std::uint32_t a = 0, b = 0;
    envia_mensaje(c.m_hwnd, EM_GETSEL, reinterpret_cast<std::uintptr_t>(&a),
                  reinterpret_cast<std::intptr_t>(&b));
    const std::string texto = texto_ventana_sis(c.m_hwnd);
    // The selection is used only when it is non-empty and lies within the text.
    const std::string seleccion =
        b > a && b <= texto.size() ? texto.substr(a, b - a) : std::string();
    switch (id) {
    case 3585:
    case 3586:
    case 3587: {
        // 3585, 3586 and 3587 wrap the selection in b, i or u; with nothing selected, an empty
        // pair of tags is typed.
        const char l = id == 3585 ? 'b' : id == 3586 ? 'i' : 'u';
        escribe_texto(c, formatea("<%c>", l) + seleccion + formatea("</%c>", l));
        return true;
    }
    case 3600:
    case 3601:
    case 3602: {
        Cpeticion_insercion p;
        p.tipo = id == 3600 ? HTML_ENLACE : id == 3601 ? HTML_IMAGEN : HTML_CORREO;
        p.titulo = id == 3600   ? LEN("Insertar hipervínculo")
                   : id == 3601 ? LEN("Insertar imagen")
                                : LEN("Insertar dirección de correo");
        p.cabecera = id == 3602 ? LEN("Insertar dirección de correo electrónico") : p.titulo;
        p.icono = id == 3600   ? "\xA1H4ICONOS16"
                  : id == 3601 ? "\xA1"
                                 "D4ICONOS16"
                               : "\xA1G4ICONOS16";
        // A selected tag pre-fills the dialog.
        if (!seleccion.empty())
            lee_etiqueta(p, seleccion);
        const int r = dialogo_insertar(p);
        // The saved selection is set again before typing, so the new tag replaces the text that
        // was selected when the command came.
        envia_mensaje(c.m_hwnd, EM_SETSEL, a, b);
        if (r == 0)
            escribe_texto(c, etiqueta_insercion(p));
        return true;
    }
    case 3616:
        vista_previa(texto);
        return true;
    default:
        // False tells the caller that the id is not one of these HTML commands.
        return false;
    }
}
