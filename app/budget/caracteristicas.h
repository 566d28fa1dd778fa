// Characteristics: small icons that the concept lists draw at the right end of a row when a
// condition on the database holds for the concept (or, with "@", for its decomposition
// line). The list belongs to the user, not to a project: it is kept in the file gescar.mac
// of the user's macros folder, loaded once per run and saved when it changed. Texts are
// 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Cbasedatos;
class Ctabtip;

/// First line of the current format of gescar.mac.
inline constexpr const char* MAGIA_GESCAR = "GESCAR20020610";
/// Width in pixels of one characteristic's icon in a row.
inline constexpr int ANCHO_CARACTERISTICA = 16;

struct Ccaracteristica {
    std::int32_t icono = 0; // index in the strip "icocar16.bmp"
    std::int32_t tipo = 0;  // 0: every type
    std::int32_t clase = 0; // 0: every class of the type
    std::string descripcion;
    std::string predicado; // "tabla.campo.operador", "@" first for the line
};

/// The application's list of characteristics.
struct Ccaracteristicas {
    std::vector<Ccaracteristica> lista;
    bool cargada = false; // loading was tried (a failure is not repeated)
    int cambios = 0;      // nonzero when the list differs from the file
};

/// The one list of the application.
Ccaracteristicas& caracteristicas();

/// Reads the text of a gescar.mac file: the current format after the magic line, else the
/// earlier one (icon|n|description|predicate, n the position from 1 of a class entry of
/// `tipos`, 0 every type; without `tipos` every n gives type 0).
std::vector<Ccaracteristica> lee_gescar(const std::string& texto, const Ctabtip* tipos);
/// The text of the current format (CR LF lines). Every "|" of a description or predicate
/// becomes "/" in the list itself.
std::string texto_gescar(std::vector<Ccaracteristica>& lista);

/// The file's path: the user's macros folder (created on save when missing).
std::string camino_gescar();
/// Loads the list once per run. 0, or -1 when the file cannot be read (the list unchanged).
[[nodiscard]] int carga_caracteristicas(Ccaracteristicas& c, const Ctabtip* tipos);
/// When the list changed: resets the counter and rewrites the file. 0 or -1 with the error.
[[nodiscard]] int graba_caracteristicas(Ccaracteristicas& c);

/// Indexes of the characteristics that hold for a row (concept and relation line, 0 when
/// none), in list order: the icons go right to left in this order. Errors are silenced.
std::vector<int> caracteristicas_fila(Ccaracteristicas& c, Cbasedatos& bd, std::int32_t concepto,
                                      std::int32_t relacion);
/// The characteristic whose icon lies at `distancia` pixels from the right end of a row:
/// its description ("" when none) or predicate (without "@"), as a temporary text; null
/// when no icon lies there.
const char* texto_caracteristica(Ccaracteristicas& c, Cbasedatos& bd, std::int32_t concepto,
                                 std::int32_t relacion, int distancia, bool descripcion);
