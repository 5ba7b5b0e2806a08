#pragma once
// Protocol administration: a district's protocols of a month with their
// bulletins and samples, and the deletion of a protocol the laboratory has
// not received yet.
#include <QDialog>
#include <QSqlDatabase>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace murva::canine {

class TfrmProtolocoAdm : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProtolocoAdm(const QSqlDatabase &db = {}, QWidget *parent = nullptr);

    QComboBox *cbxDistrito;
    QComboBox *cbxMes;
    QPushButton *btnOk;
    QPushButton *btnExcluir;
    QPushButton *btnSair;
    QTableWidget *grdProtocolo;
    QTableWidget *grdBoletim;
    QTableWidget *grdAmostra;

    void Ok();
    void Excluir();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void mostrarDistrito();
    void protocoloEscolhido();
    void boletimEscolhido();
    int protocoloAtual() const;

    QSqlDatabase m_db;
};

inline TfrmProtolocoAdm *frmProtolocoAdm = nullptr;

// Opens the administration modally and releases it, as the protocol screens do.
void abrirProtocoloAdm(QWidget *parent = nullptr);

} // namespace murva::canine
