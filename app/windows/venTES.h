// The thesaurus window of a document window ("pantes-N"): natural-language queries turned
// into a selection of concepts (the typed words always travel as bound values), the entry
// of new dictionary terms, the correction of a text of one of the program's edit windows
// against the dictionary, and the dialogs that start the automatic indexing and
// de-indexing of the project. Window framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/sys/diccionario.h"
#include "framework/ui/ven.h"

class Cpresupuesto;
class QObject;
class QWidget;
class venDOC;

/// A text a correction works on: the plain, multi-line or rich edit widget of one of the
/// program's edit controls (letters E and R).
class Ctexto_editable
{
public:
    /// Null widget when the control is not an edit control.
    explicit Ctexto_editable(Ccontrol* control);
    bool valido() const { return m_widget != nullptr; }
    /// The whole text (1252; paragraphs end in LF).
    std::string texto() const;
    /// Selects `n` characters from `posicion`; false when the range lies outside the text.
    bool selecciona(int posicion, int n);
    /// Replaces the selection (an undoable edit).
    void reemplaza(const std::string& texto);
    void quita_seleccion();
    /// Lets the control report its change to its owner, which stores it.
    void confirma();
    Ccontrol* control() const { return m_control; }

private:
    Ccontrol* m_control = nullptr;
    QWidget* m_widget = nullptr;
};

class venTES : public Cventana
{
public:
    /// A window of `ventana` (borrowed; it outlives the window, which it deletes).
    explicit venTES(venDOC& ventana);
    /// Saves the dictionary when terms were added; clears the owner's pointer.
    ~venTES() override;

    /// Builds the window, reads the options and loads the dictionary. 0, or 1 after
    /// recording the error (the caller deletes the window).
    [[nodiscard]] int crea(const char* posicion);
    std::intptr_t mensaje(Cmensaje& m) override;
    /// Every notification enables the maintenance buttons in edit mode only.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;
    int comando(Cmensaje& m);
    void actualiza();

    /// The question "Alta término" with `propuesta`: nonzero when a term was added, 0 when
    /// cancelled.
    int alta_termino(const char* propuesta);
    /// Corrects the text of an edit control word by word. 1 when the person stopped, else 0.
    int corrige_texto(Ctexto_editable& edicion);
    /// Corrects the edit control's text for every concept of the visited list.
    int corrige_todo(Ctexto_editable& edicion);
    /// The query of editor 200 as the owner's selection: 0, 1 for an empty query, or -1
    /// after recording the error ("No encontrados términos").
    int consulta_terminos(bool extendida);
    /// The indexing dialog and the indexing: 0, or nonzero (error shown).
    int indiza_tesauro();
    /// The de-indexing question and the de-indexing: 0, or nonzero (error shown).
    int desindiza_tesauro();
    /// After command 1010 or 1011 the next mouse press on one of the program's windows
    /// names the edit control to correct.
    void apunta(std::int32_t orden);
    /// The pointed window's turn: runs the command on it, or shows "No se ha señalado una
    /// ventana correcta".
    int apuntada(QWidget* w);

    Cdiccionario& diccionario() { return m_diccionario; }
    std::int32_t que() const { return m_que; }
    std::int32_t qui() const { return m_qui; }
    const std::string& mascara() const { return m_mascara; }
    int anadidos() const { return m_anadidos; }
    /// The last query built, and its bound values.
    const std::string& sql() const { return m_sql; }
    const std::vector<std::string>& parametros() const { return m_parametros; }
    std::int32_t apuntando() const { return m_apunta; }
    venDOC& ventana() const { return *m_ventana; }

private:
    friend class venINDIZA;
    /// Shows the last error when `estado` is nonzero; returns it.
    int error(int estado);
    void refresca_terminos();

    venDOC* m_ventana;
    Cpresupuesto* m_documento;
    Cdiccionario m_diccionario;
    std::int32_t m_que = 15;
    std::int32_t m_qui = 2;
    std::string m_mascara;
    int m_anadidos = 0;
    std::string m_sql;
    std::vector<std::string> m_parametros;
    std::int32_t m_apunta = 0;
    QObject* m_filtro = nullptr;
};

/// Opens (or brings up) the thesaurus window of a document window at `posicion` (may be
/// null): the window, or null after recording the error.
venTES* abre_panel_tesauro(venDOC& ventana, const char* posicion);
