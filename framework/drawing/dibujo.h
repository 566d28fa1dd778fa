// The vector drawing: layers, blocks, analysis codes, reference lists, selection, origin and
// settings, with the operations on them, the native file and the checks. The model only; it
// is drawn by framework/drawing/pinta. No Qt.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/drawing/vekgeo.h"

class Clis;

/// A layer's style as stored: the style text of the drawing context ("pentip|pengru|r:g:b|
/// brutip|bruope;alt|r:g:b|r:g:b|font|"), kept whole, with the few values the engine reads.
struct Cestilo_capa {
    std::string texto;
    void pon_texto(const std::string& t);
    int32_t brutip() const;
    /// Font height in drawing units (the last number of the font text).
    double fonalt() const;
    void pon_fonalt(double alto);
};

struct Ccap {
    std::string cod; // empty: free slot
    std::string res;
    Cestilo_capa estilo;
    int8_t emin = 0, emax = 24;
    std::vector<Cgeo> geol;
    int32_t reserva = 0;
    bool libre() const { return cod.empty(); }
};

struct Cana {
    std::string cod, res, pro, cuarto;
    bool libre() const { return cod.empty(); }
};

struct Cblo {
    std::string cod, res, pro;
    std::vector<Cgeo> geol;
    Crecv rec;
    bool libre() const { return cod.empty(); }
};

/// One entry of a reference list.
struct Centrada {
    int32_t nivel = 0;
    int32_t expandido = -1;
    int32_t indice = 0;
    std::string nombre;
    int32_t reserva1 = 0, inactiva = 0, difusa = 0, reserva2 = 0;
};

/// Order and grouping of layers, blocks or codes.
struct Corden {
    std::vector<Centrada> l;
    int32_t cambios = 0;
    void limpia()
    {
        l.clear();
        cambios = 0;
    }
    void agrega(const Centrada& e)
    {
        l.push_back(e);
        ++cambios;
    }
    void elimina(int pos);
    /// Inserts a copy of `e` (a blank entry when null) at `pos` (clamped to the list).
    void inserta(int pos, const Centrada* e);
    /// Swaps the entries at a and b; -1 when either is outside.
    int intercambia(int a, int b);
    /// Removes the first entry naming `indice` and renumbers the later ones; -1 when none.
    int quita_indice(int indice, bool renumera);
    /// Keeps the entries naming existing indices, appends the new ones.
    int sincroniza(const std::vector<int32_t>& existentes);
    /// Orders each run of named entries by their names.
    void ordena(const std::vector<std::string>& nombres);
};

/// Statistics table: 5 rows (kinds "TBLCF") of geometries, data, points, empty data; then
/// 20 unused, 21 closed lines, 22 their points, 23..25 derived geometries, data, points.
struct Cestadistica {
    int32_t t[26] = {0};
};

/// Import options applied after a load (the ones this engine builds).
struct Copciones_importa {
    std::vector<std::string> conserva; ///< keep only these layers (empty: all)
    std::vector<std::string> quita;    ///< drop these layers
    bool vacias = false;               ///< remove empty layers
    bool sin_uso = false;              ///< remove unused blocks
    std::string prefijo;               ///< prefix layer codes (empty: none)
    // DXF only.
    bool sin_ocultas = false;    ///< skip layers hidden in the viewer
    bool sin_congeladas = false; ///< skip frozen layers
    double escala = 1.0;         ///< DXF units to metres
};

/// Images the rendering keeps between paints (the photo cache of framework/drawing/pinta);
/// the drawing owns it and releases it with its content.
class Ccache_fotos
{
public:
    virtual ~Ccache_fotos() = default;
};

/// Width of a text in drawing units for a layer style and a text height; the rendering
/// measures with the style's font (framework/drawing/pinta).
using Fmide_texto = double (*)(const char* texto, const Cestilo_capa& estilo, double alto);

class Cdibujo
{
public:
    std::string arc;
    std::vector<Ccap> capl;
    std::vector<Cblo> blol;
    std::vector<Cana> anal;
    std::vector<Centidad> seleccion;
    Centidad trabajo;
    Corden orden_capas, orden_bloques, orden_codigos;
    int32_t refx = 0, refy = 0;
    int32_t margen1 = 2, margen2 = 1;
    int32_t escala1 = 0, escala2 = 0;
    int32_t rejx = 0, rejy = 0, rejc = 0;
    int32_t mfon = 0, mbyn = 0, mbro = 1, mxyz = 0, meje = 0, mtex = 1, mrtf = 1, mblo = 1,
            msel = 0, mref = 0, mcal = 0, reserva = 0;
    int32_t iman = 1, opcion_texto = 0, todo = 0;
    Crecv rec;
    int32_t modificado = 0;
    int32_t modo_edicion = 2;
    Cdibujo* enlazado = nullptr;
    int32_t codigo_actual = 0, capa_actual = 0, bloque_actual = 0;
    std::string texto_actual;
    Cpuntos puntos_actuales;
    Crecv zoom_actual;
    std::string texto_ajustes;
    std::unique_ptr<Ccache_fotos> fotos; // null until photos are drawn

    Cdibujo() { inicia(); }
    Cdibujo(const Cdibujo&) = delete;
    Cdibujo& operator=(const Cdibujo&) = delete;

    // Model (dibujo.cpp). Indices of layers, blocks, codes, geometries and data are 1-based,
    // 0 meaning none. Index checks record "condition\nsource : line" and return 1; user
    // errors ("Código nulo", "Código repetido" ...) are translated and return -1, or 0 from
    // the operations that return an index. Every change increments `modificado`.
    /// Resets the file name, settings text, counter and edit state.
    void inicia();
    /// Empties layers, blocks, codes, order lists, selection and the photo cache; settings
    /// and origin stay.
    void libera();
    /// Releases the cached photos.
    void libera_fotos() { fotos.reset(); }
    /// Deep copy of another drawing (refused for this drawing itself). 0 or -1.
    int copia(const Cdibujo& otro);
    /// As copia, moving the lists out of the other drawing.
    int traspasa(Cdibujo& otro);
    /// Prefixes layer (selector bit 1) and block (bit 2) codes; ">c", "<c" and ">" take the
    /// prefix from the file name after or before the character c, or whole.
    int renombra(const char* prefijo, int selector);
    /// Keeps only the data overlapping the rectangle; empties codes and selection; frees
    /// layers left empty and blocks left unused.
    int recorta(const Crecv& r);

    // Analysis codes, layers, reference lists (vekcap.cpp).
    int busca_codigo(const char* texto) const;
    int crea_codigo(const char* texto);
    int pon_campo_codigo(int anai, const char* clave, const char* valor);
    int elimina_codigo(int ide);
    int codigos_cambiados() { return ++modificado, 0; }
    int busca_capa(const char* cod, int modo, bool orden);
    int crea_capa(const char* cod, const char* res, bool orden);
    int elimina_capa(int capi, bool solo_geometrias, bool orden);
    int mueve_capa(int orii, int desi, const char* selector);
    int pon_codigo_capa(int capi, const char* cod);
    int pon_resumen_capa(int capi, const char* res);
    int capas_cambiadas() { return ++modificado, 0; }
    int cuenta_capa(int capi, int que, bool derivadas) const;
    void cuenta_capas(std::vector<int32_t>& l, int que, bool derivadas) const;
    int ordena_capa(int capi);
    int elimina_capas_vacias();
    /// Builds the text layer "<code>_COD" (que 1) or "<code>_RES" (que 2) from the first or
    /// the rest of each datum text; que 3 does both. 0 or 1.
    int analiza_capa(int capi, int que, int alineacion, Fmide_texto mide);
    /// Full path of a photo file named relative to the drawing file; empty when it does not
    /// exist.
    std::string archivo_foto(const char* nombre) const;

    // Blocks (vekblo.cpp).
    int busca_bloque(const char* cod, int modo, bool orden);
    int crea_bloque(const char* cod, const char* res, const char* pro, bool orden);
    int elimina_bloque(int bloi, bool conserva, bool orden);
    int sustituye_bloque(int orii, int desi);
    int pon_codigo_bloque(int bloi, const char* cod);
    int pon_resumen_bloque(int bloi, const char* res);
    int pon_propiedad_bloque(int bloi, const char* pro);
    int pon_geometrias_bloque(int bloi, const std::vector<Cgeo>& l);
    void extension_bloque(Cblo& b);
    int bloques_cambiados() { return ++modificado, 0; }
    int usos_bloque(int bloi, bool datos) const;
    void usos_bloques(std::vector<int32_t>& l, bool datos) const;
    int selecciona_bloque(int bloi, const Crecv& r, bool todo);
    int ajusta_bloque(int bloi, bool todos);
    int elimina_bloques_sin_uso();
    int reencaja_bloque(int bloi);
    int copia_bloque(const Cdibujo& otro, int bloi2, bool reemplaza);
    int exporta_bloque(int bloi, Cdibujo& destino) const;
    int importa_bloque(const Cdibujo& otro, int bloi);
    int simbolo_bloque(int bloi);
    int encaja_bloque(int bloi, Cpuntos& pl) const;
    /// The kind of a selector ("L", "B name") and its block index; 1 when a block is unknown.
    int lee_selector(const char* texto, char& tip, int& bloi);
    /// Exports the block into a new drawing saved as `nombre`. 0 or the error.
    int graba_bloque(int bloi, const char* nombre) const;
    /// Loads a drawing file as block `bloi` (0: by the file's name). The block index, or 0.
    int lee_bloque(const char* nombre, int bloi);
    /// Replaces a block's geometries by the G lines of a native text. 0 or the error.
    int lee_geometrias_bloque(int bloi, const char* texto);
    /// The G lines of one block.
    std::string texto_geometrias_bloque(int bloi) const;
    /// True when block `bloi` reaches itself through nested references.
    bool bloque_ciclico(int bloi) const;

    // Entities and geometries (vekent.cpp).
    int lee_entidad(Centidad& ent, int ci, int gi, int di, int pi, bool fuente);
    int lee_entidad_ind(Centidad& ent, const Cind& ind, int di)
    {
        return lee_entidad(ent, ind.ci, ind.gi, di, 0, true);
    }
    int agrega_entidad(Centidad& ent);
    int agrega_puntos(Centidad& ent, const Cpuntos& pl, bool cerrada, const char* texto);
    int elimina_entidad(Centidad& ent);
    int elimina_entidades(std::vector<Centidad>& l);
    int cambia_puntos(Centidad& ent, const Cpuntos& pl, int cerrada);
    int cambia_puntos_lista(std::vector<Centidad>& l);
    int cambia_texto(Centidad& ent, const char* texto);
    int cambia_capa(Centidad& ent, int capi2);
    int cambia_bloque(Centidad& ent, int bloi2);
    int lee_geometria_entidad(Cgeo& geo, const Centidad& ent) const;
    int lee_geometria(Cgeo& geo, const Cind& ind) const;
    int limpia_geometria(const Cind& ind);
    int busca_geometria(int ci, char tip, int bloi, bool crea, const Cpunto* p);
    int pon_emin(Cind& ind, int v);
    int pon_emax(Cind& ind, int v);
    int mueve_geometria(Cind& ind, int capi);
    int pon_bloque_geometria(Cind& ind, int bloi);
    int lista_geometrias(int ci, std::vector<Cind>& l, bool derivadas) const;
    int lista_geometrias_bloque(int bloi, std::vector<Cind>& l) const;
    int lista_geometrias_seleccion(std::vector<Cind>& l, bool derivadas) const;
    int crea_entidad(Centidad& ent, char tip, int anai, int ci, int bloi, const Cpuntos& pl,
                     const char* texto);
    int ajusta_entidad(Centidad& ent);
    std::string texto_dato(const Cgeo& geo, int da, bool con_tipo) const;
    void quita_seleccion(int i);
    /// The drag a pointer position starts on the selection: 2 none, 3 move, 5 vertex, 8 box
    /// corner (with the opposite corner in `ancla`). `tolerancia` is the picking distance in
    /// drawing units.
    int toca_seleccion(Cpunto p, int32_t tolerancia, Cpunto& ancla);
    /// Vertex hit test on the selection: 2 on a vertex (its entity's pi set), 1 on an
    /// entity, 0 elsewhere.
    int toca_vertice_seleccion(Cpunto p, int32_t tolerancia);
    void traza_seleccion(const char* titulo) const;

    // Native file (vekarc.cpp).
    /// Reads a native text (any of the four versions), then checks the drawing. 0, or -1
    /// after recording "Versión incorrecta (line)".
    int lee_vek(const char* texto, size_t n);
    /// Prepares the drawing and appends its text: mode 0 the file, 1 with summaries, 2
    /// without geometries, -1 and -2 as script literals. 0.
    int graba_vek(std::string& sal, int modo);
    /// Drops layers, blocks and codes without a code, empty data and geometries, and
    /// renumbers blocks and derived geometries.
    void prepara();
    void graba_capa(std::string& sal, const Ccap& c) const;
    void graba_bloque_texto(std::string& sal, const Cblo& b) const;
    /// Loads a file (or `bytes`, when given) by its extension: ".vek" plain or compressed,
    /// ".dxf" through the DXF image (".dwg" is refused with a message). 0 or the error.
    int importa(const char* nombre, const std::string* bytes, const Copciones_importa* op);
    /// The import options after a load (`capas`: also keep and drop layers).
    void aplica_opciones(const Copciones_importa& op, bool capas);
    /// Saves the drawing by its extension: a compressed ".vek" file, whole or not at all, or
    /// a release-12 ".dxf". 0 or the error.
    int graba(const char* nombre);
    /// The compressed native bytes of the drawing.
    int codifica(std::string& bytes);

    // Checks and statistics (vekest.cpp).
    int calcula();
    /// The check after reading; the report lines are appended to `informe` when given, and
    /// shown to the person when not empty.
    int chequea(std::vector<std::string>* informe = nullptr);
    static void acumula(Cestadistica& e, const Cgeo& g);
    int estadistica(Cestadistica& e, bool salta) const;
    std::string resumen_capa(int capi, int columna, bool derivadas) const;
    void resumenes_capas(std::vector<std::string>& l, int columna, bool derivadas) const;
    int informe_estadistica(std::vector<std::string>& l, bool salta) const;

    // Element texts back to free texts (vekref.cpp).
    /// Turns the texts of layer capi's elements into free texts of a new text geometry, each
    /// a box from the element's interior point, `fonalt` high (taken from the drawing's
    /// height when 0). 0, or the progress answer when the person stops it.
    int descompone_capa(int capi);
    /// descompone_capa for every layer in order. 0, 1 or the first layer's nonzero result.
    int descompone_referencias();

    // Merge (vekfus.cpp).
    /// Adds the other drawing's blocks and layers, moved onto this origin; the other stays.
    /// Refuses the drawing itself and origins whose offset would leave the coordinate range.
    int fusiona(const Cdibujo& otro);
    /// As fusiona (or a move into an empty drawing), emptying the other after success.
    int agrega(Cdibujo& otro);
};

/// Places a text box by an alignment code.
Crecv alinea_caja(Crecv r, int b);
/// Resizes a point list to a box of w x h.
void redimensiona_puntos(Cpuntos& pl, int64_t w, int64_t h);
/// The statistics text of one column.
std::string texto_estadistica(const Cestadistica& e, int c);
/// Records a broken condition "%s\n%s : %d" and returns 1.
int condicion_rota(const char* condicion, const char* fuente, int linea);
