// What the graphics panel does without a display: the searches of its utilities page, the
// renumbering of a concept's graphics in the order shown, the code proposed for a pasted
// picture, the counts and deletions by code mask, embedding and linking, the file handed to
// the desktop when a graphic is opened and the script prefix of the graphics reports. Texts
// are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>

class Clis;
class Ctabgra;
class Ctabla;

/// The statement of a search button of the utilities page (684 to 697 but 691); null for
/// other ids. "Sin diapo" and "Sin media" find empty previews as well as null ones.
const char* sql_busqueda_graficos(std::int32_t boton);
/// The mask of edit 600: the text with every blank removed.
std::string mascara_graficos(const char* texto);

/// Rewrites `pos` of the relation rows (4-byte ides) as 0, 10, 20... in list order, in one
/// transaction. 0 or the error.
[[nodiscard]] int numera_posiciones(Ctabla& rcg, const Clis& filas);
/// A drop of the selected positions (4-byte, any order) on the row at `destino`: they move
/// before it in `filas` and every row gets `pos` 0, 10, 20... A target outside the rows does
/// nothing (1). 0, 1, or the error.
[[nodiscard]] int reordena_graficos(Ctabla& rcg, Clis& filas, const Clis& seleccion,
                                    std::int32_t destino);

/// The code proposed for a pasted picture: the highest four-digit code with that extension
/// plus one, keeping its width ("0042.png" after "0041.png"), else "0001.ext".
std::string codigo_pegado(Ctabgra& tabla, const char* extension);

/// Graphics whose code matches the mask and relations of those graphics.
struct Ccuenta_mascara {
    std::int32_t graficos = 0;
    std::int32_t relaciones = 0;
};
/// The counts of a mask (the blank mask: "No hay máscara de gráficos"). 0 or the error.
[[nodiscard]] int cuenta_mascara(Ctabgra& tabla, const std::string& mascara, Ccuenta_mascara& n);
/// What the deletion buttons of the page remove for a mask.
enum class Cborrado_mascara { diapositivas, medias, graficos, relaciones };
/// Removes it in one transaction. 0 or the error.
[[nodiscard]] int elimina_mascara(Ctabgra& tabla, const std::string& mascara, Cborrado_mascara que);

/// Embedding and linking one graphic: a linked one takes its file's bytes (the file stays);
/// an embedded one is written to the graphics folder under its file name unless a file is
/// there already (that file is kept) and is linked to that path. 0 or the error.
[[nodiscard]] int conmuta_vinculo(Ctabgra& tabla, std::int32_t ide);

/// The file to hand to the desktop for a graphic: a linked one's file (a DXF kept in a "dxf"
/// folder gives the DWG of the sibling "dwg" folder when that exists); an embedded one
/// written under its file name into a new private folder of the temporary folder. 0 or the
/// error.
[[nodiscard]] int archivo_apertura(Ctabgra& tabla, std::int32_t ide, std::string& ruta);
/// Whether a file's type opens without asking: pictures, drawings and office documents.
bool tipo_apertura_seguro(const char* ruta);

/// The prefix of the graphics reports: "var graides=[1,2];".
std::string programa_graides(const Clis& ides);
