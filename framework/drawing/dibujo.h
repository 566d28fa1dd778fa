// The vector drawing: layers, blocks, analysis codes, reference lists, selection, origin and
// settings, with the operations on them, the native file and the checks. The model only; it
// is drawn by framework/drawing/pinta. No Qt.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/drawing/vekgeo.h"

class Clis;

/// The 24 display-level scales.
extern const int32_t NIVELES_ESCALA[24];
/// Leading entries of the level table not greater than the scale, at most 23.
int nivel_escala(double escala);
/// Thinning tolerance of a display level, in drawing units.
double tolerancia_nivel(int nivel);

/// Entity reference: what the searches find.
struct Creferencia {
    int32_t ci = 0, gi = 0, di = 0, pi = 0, ide = 0, reserva = 0;
    double area = 0;
};

/// A finished drag of the selection, as the view hands it over: mode (2 none, 3 move, 4 copy,
/// 5-7 vertex, 8-11 box), anchor, press and current point (drawing units), and the snapping
/// tolerance (8 pixels in drawing units). `redibujo` receives the redraw level asked for.
struct Carrastre_vista {
    int modo = 0;
    Cpunto ancla, inicio, fin;
    int32_t tolerancia = 0;
    int redibujo = 0;
};

/// Stops a search when it answers true (the view checks its input queue).
using Faborta = std::function<bool()>;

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
    /// A file name resolved against the drawing file's folder (saved or not).
    std::string ruta_dibujo(const char* nombre) const;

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

    // Scale levels, packing, splitting and joining (vekesc.cpp). Report lines go to
    // `informe`; 0 done, 1 interrupted (work done stays), or the first error.
    int desescala(std::vector<std::string>& informe);
    int escala(std::vector<std::string>& informe);
    int simplifica_originales(std::vector<std::string>& informe);
    int cuenta_empaquetables(std::vector<std::string>& informe);
    int empaqueta(std::vector<std::string>& informe);
    int equilibra(std::vector<std::string>& informe);
    /// Splits open lines of `limite` points or more in halves; limits below 3 are refused (-1).
    int parte_curvas(std::vector<std::string>& informe, int limite);
    int une(std::vector<std::string>& informe);
    /// Rebuilds line geometries as networks with the tolerance (below 0: joins at ends).
    int une_curvas(std::vector<std::string>& informe, int tolerancia);
    void escala_geometria(int capi, int gi);
    int cuenta_niveles_capa(int capi, int32_t tabla[27][3]);
    bool informe_niveles(std::vector<std::string>& informe);

    // Datum variables and envelopes (vekvar.cpp).
    /// Layers taken part: order entries naming a layer, active, not diffuse, not "ERROR".
    std::vector<int> capas_visibles() const;
    int elimina_variable(const char* nombre);
    int variable_a_capas(const char* nombre);
    /// One drawing file per value next to this one ("<value>.vek"); a value that is not one
    /// safe file-name component is refused.
    int variable_a_mapas(const char* nombre);
    int envolvente(const char* origen, const char* destino, const char* texto);
    int envolventes_variable(const char* nombre);
    int desplaza_capas(Cpunto d);

    // Map topology (vektop.cpp). 0 done, 1 interrupted or errors flagged, as each says.
    int asegura_error();
    int marca_error(Cpunto p);
    int busca_elemento(int capi, Cpunto p, Creferencia& r, int32_t radio) const;
    int compone_referencias(int32_t radio);
    int descompone_capa(int capi);
    int descompone_visibles();
    int descompone_referencias();
    int ajusta_textos();
    int elimina_textos_iguales();
    int centra_textos(int32_t margen);
    int monta_islas();
    int desmonta_islas();
    int monta_curvas(int32_t tolerancia, bool alterna);
    int monta_poligonos(int32_t tolerancia, bool alterna);
    int distribuye_capas();
    int monta_tema(int32_t tolerancia);
    int poligonos_tema();
    int textos_tema();

    // Searches and selection (vekbus.cpp). `tolerancia` is 8 pixels in drawing units.
    int busca_cercano(Cpunto p, Creferencia& r, bool grises);
    int busca_proximo(int32_t tolerancia, Cpunto& p, Creferencia& r, bool segmentos,
                      const Faborta* aborta, bool grises);
    void ajusta_punto(int32_t tolerancia, Cpunto& p);
    int busca_ventana(const Crecv& ventana, std::vector<Creferencia>& l, bool grises,
                      const Faborta* aborta = nullptr);
    int busca_contenedores(Cpunto p, std::vector<Creferencia>& l, const Faborta* aborta,
                           bool grises);
    int busca_contenedor(Cpunto p, Creferencia& r, const Faborta* aborta, bool grises);
    int lee_referencia(Centidad& e, const Creferencia& r);
    int agrega_seleccion(const Centidad& e);
    int pon_seleccion(const std::vector<Centidad>& l);
    int selecciona_referencia(const Creferencia& r);
    int selecciona_referencias(const std::vector<Creferencia>& l);
    /// The click pick: near entity, smallest container, nearest; with `mayusculas` every
    /// container; with `trabajo` into the work entity. 1 when something was taken.
    int selecciona_en_punto(int32_t tolerancia, Cpunto p, bool trabajo, bool mayusculas);
    int selecciona_cercano(Cpunto p);
    int lee_en_punto(int32_t tolerancia, Cpunto p, Centidad& e, const Faborta* aborta);
    int punto_actual(Cpunto& p, const Centidad* e) const;
    /// punto_actual in real coordinates (modes of coordenadas). 0, or 1 without a vertex.
    int coordenadas_punto_actual(double& x, double& y, const Centidad* e, int modo) const;
    /// Selects datum `di` of the geometry (every datum with 0). The sum of the statuses.
    int selecciona_datos(const Cind& ind, int di);
    Crecv limite_seleccion() const;
    /// Mode 0 whole, 1 numbers, 2 kind, 3 text; empty for an entity without layer.
    std::string describe_entidad(const Centidad& e, int modo) const;
    void describe_seleccion(std::vector<std::string>& l) const;
    /// Real coordinates of a point: mode 2 raw metres, 1 from the extent corner, 0 with the
    /// origin; below 0 the drawing's mxyz.
    void coordenadas(Cpunto p, int modo, double& x, double& y) const;
    /// World metres to drawing units (modes as coordenadas).
    Cpunto punto_mundo(double x, double y, int modo) const;

    // Orthophotos (vekfot.cpp; drawn and cut by the renderer).
    /// Every world file of the given one's folder with its JPEG image, as photo references
    /// of the layer "ortofotos". 0 or the error; photos already placed stay.
    int importa_ortofotos(const char* archivo);
    /// The renderer's cache of loaded photos (16 images), freed with the drawing.
    std::shared_ptr<void> fotos;
    void libera_fotos() { fotos.reset(); }

    // Editing commands and drags (vekedi.cpp).
    /// Runs a named edit command on the edit state and the selection: 0, -1 refused (the
    /// message recorded), or the error of the drawing operation.
    int ejecuta_orden(const char* orden);
    int aplica_arrastre(Carrastre_vista& a);

    // Merge (vekfus.cpp).
    /// Adds the other drawing's blocks and layers, moved onto this origin; the other stays.
    /// Refuses the drawing itself and origins whose offset would leave the coordinate range.
    int fusiona(const Cdibujo& otro);
    /// As fusiona (or a move into an empty drawing), emptying the other after success.
    int agrega(Cdibujo& otro);
};

/// Finds the field "nombre=" of a variables text: its value appended to `valor`, the field
/// removed with `quita`. 1 found, 0 not.
int busca_variable(std::string& texto, const char* nombre, std::string* valor, bool quita);
int compara_variables(const std::string& va, int ca, int ga, int da, const std::string& vb, int cb,
                      int gb, int db);
/// Adds a copy of the point list to the network.
int agrega_polilinea_red(Cpoligonal& red, const Cpuntos& pl);

/// Width and height in pixels from the frame header of JPEG bytes. 0, or -1 when none is found.
int tamano_jpeg(const unsigned char* b, size_t n, int32_t& ancho, int32_t& alto);
/// The numbers of a world file's non-blank lines (a line becomes its leading number).
void lee_mundo(const char* texto, size_t n, std::vector<double>& v);
/// The name of tile (column, row) of a photo: its text without extension, "-<c>x<r>" and the
/// extension; empty when the text is not a plain relative name (no "..").
std::string nombre_tesela(const char* texto, int columna, int fila);

/// Places a text box by an alignment code.
Crecv alinea_caja(Crecv r, int b);
/// Resizes a point list to a box of w x h.
void redimensiona_puntos(Cpuntos& pl, int64_t w, int64_t h);
/// The statistics text of one column.
std::string texto_estadistica(const Cestadistica& e, int c);
/// Records a broken condition "%s\n%s : %d" and returns 1.
int condicion_rota(const char* condicion, const char* fuente, int linea);
