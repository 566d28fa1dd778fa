// Graphics linked to concepts without the panel: the graphics table `gra` (embedded bytes
// or a link to a file, a medium-resolution picture and a thumbnail slide), the ordered
// concept-graphic relation `rcg`, the three project settings (`gra_caminos`, `gra_media`,
// `gra_vinca`), how a graphic's file name and bytes are produced and its linked file found,
// the previews, and the import and export of graphics. Names of files that come from
// outside (codes, stored relative paths) are refused when absolute, drive-prefixed or
// holding "..". Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>

#include "app/db/Ctabcod.h"
#include "app/db/Ctabent.h"
#include "framework/sys/diapositiva.h"

class Cbasedatos;
class Clis;

/// Link modes (`vin`).
inline constexpr int VINCULO_INCRUSTADO = 0;
inline constexpr int VINCULO_RUTA = 1;
inline constexpr int VINCULO_CARPETA = 2;

/// Kinds of `nombre_grafico`.
inline constexpr int GRAFICO_MINIATURA = 0;
inline constexpr int GRAFICO_MEDIA = 1;
inline constexpr int GRAFICO_COMPLETO = 2;
inline constexpr int GRAFICO_VISTA = 3;

/// Box of the thumbnails.
inline constexpr int LADO_DIAPOSITIVA = 96;

/// Remembered answers of a run of imports (the answer plus one).
inline constexpr int RESPUESTA_MANTIENE = 1;
inline constexpr int RESPUESTA_REESCRIBE = 2;
inline constexpr int RESPUESTA_RENOMBRA = 3;

class Ctabgra : public Ctabcod
{
public:
    Ctabgra(Cbasedatos& bd, const Cdeftab& def) : Ctabcod(bd, def) {}

    /// lee_ajustes. 0.
    int inicia() override;
    int reabre() override;
    /// Reads the three settings into the members. 0.
    int lee_ajustes();

    /// Absolute graphics folder, medium-resolution size (0: 400) and default link mode.
    const std::string& carpeta() const { return m_carpeta; }
    int32_t media() const { return m_media; }
    int32_t vinculo_defecto() const { return m_vinculo; }
    void pon_carpeta(const std::string& c) { m_carpeta = c; }
    void pon_media(int32_t n) { m_media = n; }
    void pon_vinculo_defecto(int32_t v) { m_vinculo = v; }

    /// The file of a graphic: 0 embedded (path = the code's file name); linked, 3 when the
    /// first candidate exists, 2 when the second does, else "Archivo no encontrado (path)"
    /// and a negative status.
    int localiza(int32_t ide, std::string& ruta);
    /// `vin` as a signed byte.
    int vinculo(int32_t ide);
    /// `ima`, `med`, `pul` into a one-byte list; 1 on failure.
    int lee_imagen(int32_t ide, Clis& bytes);
    int lee_media(int32_t ide, Clis& bytes);
    int lee_diapositiva(int32_t ide, Clis& bytes);
    [[nodiscard]] int graba_media(int32_t ide, const Clis& bytes);
    [[nodiscard]] int graba_diapositiva(int32_t ide, const Clis& bytes);
    [[nodiscard]] int graba_vinculo(int32_t ide, int modo);
    /// The thumbnail's JPEG (`pul` without its header; `ima` for a kind 2 slide). 0.
    int lee_miniatura(Clis& bytes, int32_t ide);
    /// The slide of a graphic (kind 2 rasterised from the full graphic, not written back).
    int carga_diapositiva(Cdiapositiva& diapositiva, int32_t ide);
    /// Builds and writes the thumbnail of an image's bytes (format by `nombre`'s extension).
    [[nodiscard]] int monta_diapositiva_datos(const Clis& bytes, int32_t ide, const char* nombre);
    /// Writes `med` when the image is larger than the box, then the thumbnail.
    [[nodiscard]] int monta_media_datos(const char* nombre, int32_t ide, const Clis& bytes);
    [[nodiscard]] int monta_media(int32_t ide);
    void monta_diapositiva_grafico(int32_t ide);
    /// Stores a graphic's data (bytes, or the file `ruta` read when empty) with link mode
    /// `modo` (-1: the default) and rebuilds its previews. 0 or the error.
    [[nodiscard]] int graba_datos(int32_t ide, const char* ruta, const Clis& bytes, int modo);
    /// Stores a graphic under a new file (written when linked; code = its file name).
    [[nodiscard]] int graba_archivo(int32_t ide, const char* ruta, const Clis& bytes);

private:
    std::string m_carpeta;
    int32_t m_media = 0;
    int32_t m_vinculo = 0;
};

/// The concept-graphic relation ordered by `pos` within each concept.
class Ctabrcg : public Ctabrelcon
{
public:
    Ctabrcg(Cbasedatos& bd, const Cdeftab& def) : Ctabrelcon(bd, def) {}
    /// A new relation goes after the concept's last graphic.
    int32_t crea_relacion(int32_t primero, int32_t segundo) override;
};

/// The graphics table of a project; null when the document has none of this class.
Ctabgra* tabla_graficos(Cbasedatos& doc);

/// A graphic's file name (or path) and bytes by kind (GRAFICO_*). ide 0: empty and 0.
/// The medium resolution of a drawing is named with "svg" (a metafile kept from older
/// versions with "emf"); of any other graphic with "jpg".
[[nodiscard]] int nombre_grafico(Ctabgra& tabla, int32_t ide, std::string& nombre, Clis& datos,
                                 int tipo);
/// The first graphic of a concept (lowest `pos`), or that relation's ide with `relacion`;
/// 0 when none.
int32_t primer_grafico(Ctabla& rcg, int32_t concepto, bool relacion);
/// Finds or creates the relation of the concept and the graphic (at the end); its ide or 0.
int32_t relaciona_grafico(Cbasedatos& doc, int32_t concepto, int32_t grafico);

/// Imports one graphic: its code (from `codigo`, else the file name; "0001 Fachada.jpg"
/// gives 0001.jpg and the description Fachada), a clash with an existing code resolved by
/// the remembered answer or by asking ("Existe gráfico"), and its data stored with
/// graba_datos. `recuerda` may be null. The id stored or kept; 0 when nothing was imported.
int32_t importa_grafico(const char* codigo, Ctabgra& tabla, const char* ruta, const Clis& bytes,
                        int vinculo, int* recuerda);
/// Reads a file and imports it (a DWG is refused: no converter here). 0 on failure, with
/// the error shown.
int32_t importa_archivo_grafico(int* recuerda, const char* ruta, Ctabgra& tabla,
                                const char* codigo, int vinculo);
/// Imports every file of a folder matching a wildcard path (edit mode only). 0 or error.
[[nodiscard]] int importa_graficos_mascara(Ctabgra& tabla, const char* mascara);
/// Writes the graphics whose code matches the mask into the graphics folder (an existing
/// file stays); with `vincula` embedded ones become linked. 0 or the first error.
[[nodiscard]] int exporta_graficos_mascara(Ctabgra& tabla, const char* mascara, bool vincula);
/// A linked graphic record for a file that could not be read: found by code, or created
/// with `vin` 1 and `ima` = `ruta`. Its ide or 0.
int32_t grafico_vinculado(Ctabgra& tabla, const char* codigo, const char* ruta);

/// The ides of the graphics of a statement (text starting with "select") or of a code mask,
/// into `lista`. 0 or the error.
[[nodiscard]] int selecciona_graficos(Ctabgra& tabla, const char* texto, Clis& lista);
/// Rebuild the previews of a list of ides, or of the graphics matching a mask (none: those
/// without one); edit mode only. 0 or the error of the SQL steps.
[[nodiscard]] int monta_medias_lista(const Clis& ides, Ctabgra& tabla);
[[nodiscard]] int monta_diapositivas_lista(const Clis& ides, Ctabgra& tabla);
[[nodiscard]] int monta_medias_mascara(const char* mascara, Ctabgra& tabla);
[[nodiscard]] int monta_diapositivas_mascara(const char* mascara, Ctabgra& tabla);

/// A file mask as an SQL LIKE literal ("*" "%", "?" and "#" "_"), quoted with apostrophes,
/// or with double quotes when it holds an apostrophe. For display; statements bind values.
std::string literal_like(const char* mascara);
/// "code · summary" of a record of a code-and-summary table; null key gives "".
std::string texto_codigo_resumen(Ctabla& tabla, int32_t clave);

/// The folder of a graphics path without drive (a ":" setting): the path under the system's
/// root, else under the mounted removable media (/media/<user>/*, /media/*, /mnt/*, each in
/// name order); `raiz` is put before those folders (empty for the real ones). "" when none.
std::string carpeta_en_montajes(const char* ruta, const char* raiz);
/// 1 when a file name from outside is safe to join to a folder: relative, no drive, no
/// ".." component, not empty. Both separators count.
bool nombre_relativo_seguro(const char* nombre);
/// `nombre` joined to `carpeta` when safe (backslashes made slashes); "" when refused,
/// after recording "Nombre de archivo no permitido (name)".
std::string une_ruta_segura(const std::string& carpeta, const char* nombre);
