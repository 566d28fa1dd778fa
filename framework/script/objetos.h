// The objects that the built-in constructors give scripts: the time object, the translation
// table, the zip archive, the FTP session and the mail session. No Qt.
#pragma once
#include <cstdint>
#include <memory>

#include "framework/core/lengua.h"
#include "framework/script/Cscript.h"
#include "framework/sys/arczip.h"

class Cinternet;
class Cmapi;
struct Cmensaje_correo;

/// A new object for the constructor id (10500 mail, 10550 FTP, 10560 zip, 10700 time,
/// 10800 translation table), with count 0; null with the last error recorded when it cannot
/// be made (the chart, image and drawing objects belong to the report library).
Despacho* crea_objeto_script(Cscript& host, int32_t id, const Parametros& argumentos);
/// Registers the member tables of these objects (Cbas::registra_miembros).
void registra_miembros_objetos();

/// Hours, minutes and seconds: a time of day or an interval (which may pass 24 hours or be
/// negative), with the time object's arithmetic. (The drawing library's Csexagesimal holds the
/// same fields; this one stays free of that library.)
struct Chms {
    int32_t horas = 0, minutos = 0, segundos = 0;
    int32_t intervalo = 0;

    void normaliza();
    void de_entero(int32_t hhmmss);
    void de_horas(double x);
    int32_t entero() const;
    double horas_decimales() const;
    /// Code 0: as short as the value allows; 2 hours and minutes; 3 hours; else all three.
    std::string texto(int codigo, char separador = ':') const;
    bool negativo() const;
};

class basHOR : public Cbas
{
public:
    explicit basHOR(Cscript* dueno) : Cbas("basHOR", dueno) {}
    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r, Excepcion* e) override;
    /// The value of the constructor's arguments (unknown shapes give 0:00:00).
    void de_argumentos(const Parametros& p);

    Chms valor;
};

class Cvornik : public Cbas
{
public:
    explicit Cvornik(Cscript* dueno) : Cbas("Cvornik", dueno) {}
    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r, Excepcion* e) override;

    Clengua tabla;

private:
    int lee(const char* camino);
};

class baszip : public Cbas
{
public:
    explicit baszip(Cscript* dueno) : Cbas("baszip", dueno) {}
    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r, Excepcion* e) override;

private:
    Carczip m_zip;
    bool m_abierto = false;
};

class basFTP : public Cbas
{
public:
    explicit basFTP(Cscript* dueno);
    ~basFTP() override;
    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r, Excepcion* e) override;

private:
    std::unique_ptr<Cinternet> m_red;
};

/// The mail object's member table (without opening a mailbox).
std::span<const Cbas::Miembro> basMAPI_miembros();

class basMAPI : public Cbas
{
public:
    explicit basMAPI(Cscript* dueno);
    ~basMAPI() override;
    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r, Excepcion* e) override;

private:
    std::unique_ptr<Cmapi> m_mapi;
    std::unique_ptr<Cmensaje_correo> m_mensaje; // the current message, once read
    std::string m_actual;                       // its identifier
    bool m_primera = true;                      // the next search starts at the beginning
};
