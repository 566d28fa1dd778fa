// The classification panel "Ventana de clasificaciones" of a document window: the labels of
// the current classification (grid 500: create, edit, delete, icons, merge, associate to the
// selected concepts, search and print the concepts carrying a label, copy to the parallel
// panel) and every classification of the project with its number of labels (grid 600).
// Window framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "framework/ui/iconos.h"
#include "framework/ui/ven.h"

class venDOC;
class Ctabrot;
struct Cclasificacion;

class venROT : public Cventana
{
public:
    /// Of `ventana` (borrowed; it deletes its panels before it goes), on classification
    /// `clasificacion` (an index in the label table's list; -1 none).
    venROT(venDOC& ventana, int clasificacion);
    ~venROT() override;

    /// Builds the window. 0, or 1 after recording the error (the caller deletes it).
    [[nodiscard]] int crea();
    std::intptr_t mensaje(Cmensaje& m) override;
    /// 1: makes classification `valor` (an index, or -1) current; 1111: the icon chosen
    /// (a pointer to its number) for the selected labels; any other code refreshes.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;
    void actualiza();

    /// Merges the labels of two rows: references of the first move to the second, the first
    /// is deleted, and the second's row becomes current. 0 (also when refused) or the error.
    int fusiona(const std::vector<std::int32_t>& filas);
    /// Makes the concepts carrying the label of row `fila` (the unclassified ones with
    /// `sin_clasificar`) the document window's selection. 0 or the error.
    int busca(std::int32_t fila, bool sin_clasificar);
    /// Writes the label of the first row into the classification of the document window's
    /// selected concepts (a list field gets every selected label). 0 or the first error.
    int asocia(const std::vector<std::int32_t>& filas);
    /// Prints the concepts carrying the label of row `fila`. 0 or the error.
    int imprime(std::int32_t fila);
    /// Copies the labels of the rows into the parallel window's classification panel.
    int traslada(const std::vector<std::int32_t>& filas);
    /// Deletes the label of row `fila` after asking. 0 (also when refused) or the error.
    int elimina(std::int32_t fila);
    /// An edit of grid 500 (a cell, an inserted or deleted row). 0 or the error.
    int edita_celda(std::int32_t fila, std::int32_t columna, const char* texto);

    const Cclasificacion* clasificacion() const;
    int indice_clasificacion() const { return m_clasificacion; }
    const std::vector<std::int32_t>& rotulos() const { return m_rotulos; }
    std::int32_t fila_actual() const { return m_actual; }
    bool solo_usados() const { return m_usados; }

private:
    int celda(void* c);
    int cambio(void* c);
    std::vector<std::int32_t> filas_seleccionadas();
    std::int32_t rotulo_fila(std::int32_t fila) const;
    Ctabrot* tabla() const;
    void muestra_error(int estado);

    venDOC& m_ventana;
    int m_clasificacion;
    std::vector<std::int32_t> m_rotulos; // 0: the row not yet saved
    std::map<std::int32_t, std::int32_t> m_usos;
    std::map<std::int32_t, std::int32_t> m_por_tipo;
    bool m_usados = false;
    std::int32_t m_actual = -1;
    Ciconos m_iconos;
};

/// Shows (or creates) the classification panel at `posicion` and, with a classification
/// (an index of the label table's list, -1 none), makes it current. The panel or null.
venROT* abre_clasificacion(venDOC& ventana, const char* posicion, int clasificacion,
                           bool conserva_foco);
/// The same for the classification of a label type.
venROT* abre_clasificacion_tipo(venDOC& ventana, std::int32_t tipo);
/// The same for a field "table.field" (or, when the text is a number, a label type).
venROT* abre_clasificacion_campo(venDOC& ventana, const char* campo);
