// The in-process clipboard: what the user last copied, cut or began to drag inside the
// program's windows, and where it is to land. One record for the whole process; user-interface
// thread only. Controls are borrowed and forgotten when they are destroyed.
#pragma once
#include <cstdint>

#include "framework/core/lis.h"
#include "framework/core/listex.h"

class Ccontrol;

class estado_arrastre
{
public:
    /// An empty record: empty int32 lists, `punto` (0, 0), then `reinicia`.
    estado_arrastre();
    /// `libera`, then the lists and the text list go.
    ~estado_arrastre();
    estado_arrastre(const estado_arrastre&) = delete;
    estado_arrastre& operator=(const estado_arrastre&) = delete;

    /// Nulls both controls and the three texts without freeing them, zeroes `aceptado` and
    /// `destino_dato`, sets both positions to -1 and empties `textos`. `objeto`, the lists and
    /// `punto` stay. On a record holding texts use `libera`.
    void reinicia();
    /// Frees the three texts and the storage of the lists and of `textos`, then `reinicia`.
    /// A copy, cut or drag start calls it before filling the record.
    void libera();
    /// Whether the record holds something to paste: keys in `claves` or a `texto`.
    bool hay_contenido() const;
    /// Forgets a control that goes away: as source (`origen`, `aceptado`, `posicion_origen`,
    /// and `objeto` when it is the same object) and as target (`destino`, `destino_dato`). The
    /// copied content stays pasteable.
    void olvida(const Ccontrol* control);

    Ccontrol* origen = nullptr;    // where the copy, cut or drag began (borrowed)
    void* objeto = nullptr;        // the source object as the copy stored it (borrowed)
    std::int32_t aceptado = 0;     // 1 when the source's owner took the drag start
    char* base = nullptr;          // source database name (owned heap block)
    char* tabla = nullptr;         // source table name (owned heap block)
    char* texto = nullptr;         // a copied text (owned heap block)
    Clis seleccion{4};             // int32 positions of the selected rows in the source
    Clis claves{4};                // int32 keys (`ide`) of the records taken
    Clis claves2{4};               // a second int32 key list of the copy commands
    Ccontrol* destino = nullptr;   // where a drop happens (borrowed)
    std::int32_t destino_dato = 0; // a word the paste and drop handlers use with `destino`
    struct {
        std::int32_t x = 0, y = 0;
    } punto;                           // a point of the drag, in the recording control's pixels
    std::int32_t posicion = -1;        // insertion position in the target list; -1 none
    std::int32_t posicion_origen = -1; // item under the pointer where a list drag began
    Clistex textos;                    // copied texts

private:
    // Live records form a chain that the control-destruction observer walks.
    static void al_borrar(Ccontrol* control);
    static estado_arrastre* s_primero;
    estado_arrastre* m_siguiente = nullptr;
};

/// The program's one record.
estado_arrastre& registro_arrastre();

/// Link-record test on the record: true when `origen` and `destino` are both set and are the
/// same control or have the same window handle (a drop onto the control the drag began in).
struct Cenlace {
    static bool mismo_control(const estado_arrastre& r);
};
