// The reports catalogue window ("Informes y procedimientos") and, in its favourites mode,
// the favourites window ("Informes Favoritos"): the reports of the reports folder as an
// outline of folders and reports, the report variables of the next run, printing to the
// preview, the printer, PDF or RTF, the favourites, and the parameters and program windows
// of a report. Qt Widgets through the window framework.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/informes/catinf.h"
#include "app/shell/informes/impinf.h"
#include "framework/ui/iconos.h"
#include "framework/ui/ven.h"

class venINFPAR;
class venINFPRO;

class venINF : public Cventana
{
public:
    /// `c` says where reports run; `favoritos` chooses the mode; `numero` is the document
    /// window's number (it names the window).
    venINF(Cimpresion_informes c, bool favoritos, int numero);
    ~venINF() override;

    /// Creates and shows the window. 0, or 1 after recording the error (the caller deletes).
    int abre(Hventana dueno);
    std::intptr_t mensaje(Cmensaje& m) override;
    /// 1111: the icon chosen for the selected entries (a pointer to its number).
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;

    /// Reloads the index and the folder (saving pending changes first).
    void carga();
    /// Saves the folder states and the index when they changed. 0 or the error.
    int guarda();
    /// Prints the entry `entrada` (-1: the selected rows) to `destino`. 0 or the error.
    int imprime(int32_t entrada, int destino);
    /// The rows shown (entry indexes; collapsed folders hide their contents).
    const std::vector<size_t>& filas() const { return m_filas; }
    const std::vector<Centrada_informe>& entradas() const { return m_entradas; }
    /// The selected entries (the current row).
    std::vector<size_t> seleccion();
    /// Selects the row of an entry.
    void selecciona(size_t entrada);
    /// Moves the selection to the next (+1) or previous (-1) report; false when none.
    bool avanza(int paso);
    /// The commands the parameter and program windows share: 1000/1001 the next or previous
    /// report, 1002 a copy of the selected one, 1004/1005 the selection printed or previewed;
    /// `carga` shows the window's report again. False for other commands; else `r` is 0 or
    /// the error to show.
    bool orden_hija(int32_t id, const std::function<void()>& carga, int& r);
    /// The report variables typed in the window.
    Cvariables_informe variables();
    const std::string& carpeta() const { return m_c.carpeta; }
    bool favoritos() const { return m_favoritos; }
    /// Whether the reports folder can be written.
    bool escribible() const;
    venINFPAR* parametros() const { return m_parametros; }
    venINFPRO* programa() const { return m_programa; }
    /// The child windows tell when they close.
    void cierra_hija(Cventana* v);
    /// Opens the parameters window (or brings it forward and reloads it).
    void abre_parametros();
    void abre_programa();
    /// Opens a further program window for the selected report ("Nueva ventana").
    venINFPRO* abre_otro_programa();
    const Cimpresion_informes& impresion() const { return m_c; }
    /// Deletes an entry after asking (a report's file too). 0, 1 when declined, or -1 with
    /// the error recorded.
    int elimina(size_t entrada);
    /// A new description: a report's file gets it as its "////" first line. 0 or -1.
    int cambia_descripcion(size_t entrada, const std::string& texto);
    /// A new code: a report's file is renamed; a folder given a code becomes a report with an
    /// empty file. 0, or -1 with "No se puede eliminar el código de un informe" or "Código
    /// existente" recorded.
    int cambia_codigo(size_t entrada, const std::string& codigo);
    /// Another reports folder, chosen by its "Carpetas.prg" (stored as setting "directorio"
    /// of section "imprime"). 0, 1 when cancelled, or -1.
    int cambia_carpeta();
    /// Copies the report of an entry under a code the person gives ("Copia de informe"):
    /// the file is copied and the new entry follows the original, selected. 0, 1 when
    /// cancelled, or -1 with the error recorded ("Código existente" ...).
    int copia(size_t entrada);
    /// Gives the selected entries icon `icono` (0: the default one). The icon strip of the
    /// numbered icons.
    void pon_icono_entradas(int32_t icono);
    Ciconos& iconos() { return m_iconos; }
    /// Gives the report of that code a new description (the program window read it from
    /// the program's first line).
    void pon_descripcion(const std::string& codigo, const std::string& descripcion);

private:
    void rehace_filas();
    void pon_titulo();
    void cambia_favoritos(bool agrega);
    void desplaza(int paso);
    void celda(struct Ccelda& c);
    int32_t nivel_visible(size_t entrada) const;

    Cimpresion_informes m_c;
    bool m_favoritos;
    int m_numero;
    std::vector<Centrada_informe> m_entradas;
    std::vector<Centrada_informe> m_lista_favoritos; // to mark the favourites in the catalogue
    std::vector<size_t> m_filas;
    bool m_indice_cambiado = false;
    bool m_estados_cambiados = false;
    venINFPAR* m_parametros = nullptr;
    venINFPRO* m_programa = nullptr;
    Hventana m_configuracion = nullptr; // the print configuration dialog, while open
    std::vector<venINFPRO*> m_otros;    // further program windows
    Ciconos m_iconos;                   // the numbered icons of the entries
};

/// The report variables typed in a window's fields (the catalogue and the selection dialog
/// share them: 210 root, 212 mask, 220/222 dates, 230/232 pages).
Cvariables_informe variables_tecleadas(Cventana& ventana);
/// Rewrites a date field (220 or 222) typed as a period; a period typed in 220 also sets
/// 222 to its end.
void escribe_periodo(Cventana& ventana, int32_t id);

/// Opens (or brings forward) the catalogue or favourites window of a document window; null
/// when it cannot be made.
venINF* abre_catalogo_informes(const Cimpresion_informes& c, bool favoritos, int numero,
                               Hventana dueno = nullptr);
/// The catalogue or favourites window open for a document window, or null.
venINF* catalogo_informes_abierto(int numero, bool favoritos);
