// The update dialog: the updater's last state, the button of the next operation and the
// automatic check policy ("manact" "actualiza").
#pragma once
#include <QDialog>
#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class venPRI;

class venACT : public QDialog
{
public:
    explicit venACT(venPRI& frame);
    ~venACT() override;
    void pon_estado(int32_t estado);
    int32_t estado() const { return m_estado; }
    QPushButton* boton() const { return m_boton; }
    QLabel* mensaje() const { return m_mensaje; }

private:
    void accion();
    venPRI& m_frame;
    int32_t m_estado = 0;
    QLabel* m_mensaje = nullptr;
    QPushButton* m_boton = nullptr;
    QComboBox* m_politica = nullptr;
};

/// The product's web page of the dialog's link: the setting "web" of section "manact", else
/// the update server; an address without a scheme is taken over HTTPS. Only HTTP(S)
/// addresses are given; empty when there is none.
std::string pagina_web_producto();
