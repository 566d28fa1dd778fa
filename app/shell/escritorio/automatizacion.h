// The automation object: one per client of the session bus, all acting on the one running
// program (its first document window, the project open there and its scripts). Results are
// HRESULTs sent as D-Bus errors "org.cubrel.App1.Error.E_<8 hex digits>" whose message
// begins with "0x<8 hex digits>: "; the text of the last failure stays in `Error`. Calls
// that arrive while a script runs or a modal window is open wait in one queue and run in
// order afterwards. User-interface thread only.
#pragma once
#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/Cdato.h"

class Cdocumento;
class Ctransaccion;

/// Result codes of the automation members.
inline constexpr uint32_t AUTO_ARG_INVALIDO = 0x80070057; // E_INVALIDARG
inline constexpr uint32_t AUTO_ABRE = 0x80DE0001;
inline constexpr uint32_t AUTO_SIN_VENTANA = 0x80DE0002;
inline constexpr uint32_t AUTO_EJECUCION = 0x80DE0003;
inline constexpr uint32_t AUTO_LECTURA = 0x80DE0004;
inline constexpr uint32_t AUTO_TRANS_INICIA = 0x80DE000A;
inline constexpr uint32_t AUTO_TRANS_TERMINA = 0x80DE000B;
inline constexpr uint32_t AUTO_TRANS_ABORTA = 0x80DE000C;
inline constexpr uint32_t AUTO_SIN_TRANSACCION = 0x80DE000D;

/// The D-Bus error name of a result code.
QString nombre_error_auto(uint32_t hresult);

/// The value scripts leave with `RetVal(v)` for the client (`RetVal` of every object).
Cdato& valor_retorno_auto();
/// The `Version` every object answers.
inline constexpr int32_t VERSION_AUTO = 7000;

class Capp_bus : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.cubrel.App1")
    Q_PROPERTY(int Visible READ Visible WRITE PonVisible)
    Q_PROPERTY(bool SeCierra READ SeCierra WRITE PonSeCierra)
    Q_PROPERTY(QString Error READ Error)
    Q_PROPERTY(QDBusVariant RetVal READ RetVal)
    Q_PROPERTY(int Version READ Version)
    Q_PROPERTY(int NoVentanas READ NoVentanas WRITE PonNoVentanas)
public:
    explicit Capp_bus(QObject* padre = nullptr);
    /// Rolls back and frees a transaction still pending (the client released the object or
    /// left the bus).
    ~Capp_bus() override;

    int Visible();
    void PonVisible(int valor);
    bool SeCierra();
    void PonSeCierra(bool si);
    QString Error();
    QDBusVariant RetVal();
    int Version();
    int NoVentanas();
    void PonNoVentanas(int valor);

    /// True while this object's transaction is pending.
    bool en_transaccion() const;

public slots:
    void Abre(const QString& conexion);
    void Quit();
    void EjecutaStr(const QString& codigo);
    /// `parametro` is logged only.
    void EjecutaFic(const QString& archivo, const QDBusVariant& parametro);
    /// `destino`: an integer or a text holding one; an empty text means 1 (printer).
    void ImprimeStr(const QString& codigo, const QDBusVariant& destino);
    void ImprimeFic(const QString& archivo, const QDBusVariant& destino);
    /// Runs the report into the PDF file `pdf` (a path of the client's).
    void PdfStr(const QString& codigo, const QString& pdf);
    void PdfFic(const QString& archivo, const QString& pdf);
    void TransInicia();
    void TransTermina();
    void TransAborta();

private:
    struct Llamada;
    // Runs `hacer` now, or queues it when the program is busy; sends its result.
    template <typename F> void atiende(F hacer);
    uint32_t abre(const std::string& conexion);
    uint32_t ejecuta_texto(const char* metodo, const std::string& codigo);
    uint32_t ejecuta_archivo(const std::string& archivo, const std::string& parametro);
    uint32_t imprime(const char* metodo, const std::string& codigo_o_archivo, int destino,
                     bool de_archivo);
    uint32_t pdf(const char* metodo, const std::string& codigo_o_archivo, const std::string& pdf,
                 bool de_archivo);
    uint32_t trans_inicia();
    // TransTermina (confirma) or TransAborta.
    uint32_t trans_cierra(bool confirma);
    // The project of this object's transaction when it is still the one open; null when the
    // window or the project went away.
    Cdocumento* proyecto_transaccion() const;

    std::unique_ptr<Ctransaccion> m_transaccion;
    Cdocumento* m_proyecto_trans = nullptr; // the project the transaction is on
};

/// Number of calls waiting in the queue.
int llamadas_en_espera_auto();
/// Marks the program as busy (a script or modal loop of its own) while it lives: calls that
/// arrive then wait.
class Cocupado_auto
{
public:
    Cocupado_auto();
    ~Cocupado_auto();
    Cocupado_auto(const Cocupado_auto&) = delete;
    Cocupado_auto& operator=(const Cocupado_auto&) = delete;
};
