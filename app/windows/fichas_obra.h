// The record windows of works control: documents (venDOCUM), contracts (venCNT), cost
// centres (venCEC), resources (venREC), banks (venBAN) and entities (venENT), each a concept
// panel of its type whose lists, buttons and mounts call the display-free code of
// app/works. Window framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/windows/venCON.h"
#include "app/works/centros.h"
#include "app/works/compras.h"
#include "app/works/documentos.h"

class Clislin;
class Clisrel;
class Clisrut;
class Clistab;

/// Opens, or brings forward, the record window of a works-control type (5, 6, 7, 8, 9, 11)
/// of a document window. 1 when it is shown, 0 for another type, or the shown error.
int abre_ficha_obra(venDOC& ventana, std::int32_t tipo, const char* posicion);
/// The creator of the mounts: the "Nuevo" dialog of the document window.
Ccreador creador_ventana(venDOC& ventana);
/// The document window's new-concept request: the dialog with the offers of `modo` (1 to 3
/// as built, 10 a single concept without type button nor hanging, others every offer) and
/// `modelo` as model; the last id made, 0 when none.
std::int32_t pide_nuevo_concepto(venDOC& ventana, std::int32_t tipo, std::int32_t clase, int modo,
                                 std::int32_t modelo);
/// The same from a script: with the date (0 the working date), code and summary.
std::int32_t pide_nuevo_concepto_texto(venDOC& ventana, std::int32_t tipo, std::int32_t clase,
                                       int modo, std::int32_t fecha, const char* codigo,
                                       const char* resumen);

/// A works-control record window: the lists it owns and its own refresh of them.
class venOBRA : public venCON
{
public:
    venOBRA(venDOC& ventana, std::int32_t tipo, const char* ayuda);
    ~venOBRA() override;
    /// Builds the window from `disposicion` and shows it. 0, or 1 (the caller deletes it).
    [[nodiscard]] int construye(const std::string& disposicion, const char* posicion);

protected:
    /// Keeps and registers a list model.
    template <class L> L& guarda(std::unique_ptr<L> l)
    {
        L& r = *l;
        agrega_lista(&r);
        m_modelos.push_back(std::move(l));
        return r;
    }
    /// Shows the recorded error; answers `estado`.
    int fallo(int estado);
    /// Shows a concept made by a mount as the owner window's current one.
    void muestra_nuevo(std::int32_t concepto);

private:
    std::vector<std::unique_ptr<Clisreg>> m_modelos;
};

class venDOCUM : public venOBRA
{
public:
    static constexpr std::int32_t REJILLA_LINEAS = 3100;
    static constexpr std::int32_t PAGINA_LINEAS = 903;
    static constexpr std::int32_t MONTA_SIGUIENTE = 1008, MONTA_ANTERIOR = 1009;

    explicit venDOCUM(venDOC& ventana);
    [[nodiscard]] int construye(const char* posicion);
    std::intptr_t mensaje(Cmensaje& m) override;
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;
    int cambio(Cmensaje& m) override;
    void refresca() override;

    /// Mounts the next or previous document from the shown one (with entity `entidad` when
    /// not 0). 0 or the error.
    [[nodiscard]] int monta(bool siguiente, std::int32_t entidad);
    Clislin& lineas() { return *m_lineas; }

private:
    void ajusta_clase();
    Clislin* m_lineas = nullptr;
    Clisrel* m_proveedores = nullptr;
    std::int32_t m_contrato = 0;
    std::int32_t m_entidad_antes = 0;
    std::int32_t m_clase_vista = -1;
};

class venCNT : public venOBRA
{
public:
    static constexpr std::int32_t REJILLA_ESTADO = 800;
    explicit venCNT(venDOC& ventana);
    ~venCNT() override;
    [[nodiscard]] int construye(const char* posicion);
    std::intptr_t mensaje(Cmensaje& m) override;
    void refresca() override;
    /// Mounts a document of class `clase` with the pending quantities. 0 or the error.
    [[nodiscard]] int monta_pendiente(std::int32_t clase);
    const std::vector<Cestado_contrato>& estado() const { return m_estado_cnt; }

private:
    void llena_estado();
    std::vector<Cestado_contrato> m_estado_cnt;
    bool m_pendiente = false;
};

class venCEC : public venOBRA
{
public:
    explicit venCEC(venDOC& ventana);
    [[nodiscard]] int construye(const char* posicion);
    std::intptr_t mensaje(Cmensaje& m) override;
    void refresca() override;
    const std::vector<Csituacion_cec>& situacion() const { return m_situacion; }

private:
    void llena_situacion();
    std::vector<Csituacion_cec> m_situacion;
};

class venREC : public venOBRA
{
public:
    static constexpr std::int32_t PAGINA_VALORACION = 907;
    static constexpr std::int32_t PAGINA_PRECIOS = 908;
    explicit venREC(venDOC& ventana);
    [[nodiscard]] int construye(const char* posicion);
    std::intptr_t mensaje(Cmensaje& m) override;
    void refresca() override;
    /// The statistics of every resource of page 908 (870 to 873).
    [[nodiscard]] int calcula_precios(std::int32_t boton);
    const std::vector<Cestadistica_compra>& precios() const { return m_precios; }

private:
    void llena_valoracion();
    void llena_precios();
    std::vector<Cestadistica_compra> m_precios;
    bool m_facturas = false;
};

class venBAN : public venOBRA
{
public:
    static constexpr std::int32_t PAGINA_LINEAS = 902;
    explicit venBAN(venDOC& ventana);
    [[nodiscard]] int construye(const char* posicion);
    std::intptr_t mensaje(Cmensaje& m) override;
    int cambio(Cmensaje& m) override;
    void refresca() override;
    int modo_periodo() const { return m_modo; }
    std::int32_t referencia() const { return m_referencia; }
    void pon_referencia(std::int32_t r) { m_referencia = r; }
    const std::vector<std::pair<std::int32_t, double>>& saldos() const { return m_saldos; }
    /// Shows the bank line `linea` in the lines page.
    void muestra_apunte(std::int32_t linea);

private:
    int m_modo = 2;
    std::int32_t m_referencia = 0;
    bool m_todos = false;
    std::vector<std::pair<std::int32_t, double>> m_saldos;
    Clistab* m_lineas = nullptr;
};

class venENT : public venOBRA
{
public:
    explicit venENT(venDOC& ventana);
    [[nodiscard]] int construye(const char* posicion);
    std::intptr_t mensaje(Cmensaje& m) override;
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;
    int cambio(Cmensaje& m) override;
    void refresca() override;
};

/// Shows a bank line in the bank panel of the document window (opened when needed).
void muestra_apunte_banco(venDOC& ventana, std::int32_t linea);
