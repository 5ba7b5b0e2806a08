#pragma once
// "Destino do Animal - Histórico": the destination of a dog, usually a
// positive one. Looks a sample of the survey up, lists its occurrences,
// appends one (its type only in tpocorlaudo, numbered per sample, bulletin,
// district and survey) or deletes one, by profile and district.
#include "laboratory/Historico.h"

#include <QDateTime>
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace murva::shell {
class PanelStatusBar;
}

namespace murva::laboratory {

class TfrmLaudoPositivo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLaudoPositivo(QWidget *parent = nullptr);

    QGroupBox *grbModo;
    QPushButton *btnatualizar;
    QPushButton *bmpConsulta;
    QPushButton *btnexcluir;
    QPushButton *btnsair;
    QGroupBox *grbDados;
    QLineEdit *txtcodamostra;
    QLineEdit *txtboletim;
    QComboBox *txttipoocorrencia;
    QLineEdit *txtdataocorrencia;
    QTableWidget *DBGrid1;
    QGroupBox *grbAnimal;
    QLabel *lblAnimal;
    QLabel *lblCodLab;
    QLabel *lblObservacao;
    QLabel *lblProprietario;
    QLabel *lblProtocolo;
    QLabel *lblEndereco;
    QGroupBox *grbConfirma;
    QPushButton *btnok;
    QPushButton *btncancelar;
    QPushButton *btnfinalizar;
    QLineEdit *edtNumInquerito;
    QLineEdit *edtDescInquerito;
    shell::PanelStatusBar *stbPrincipal;

    QChar modo() const { return m_modo; }
    const QList<Ocorrencia> &linhas() const { return m_linhas; }

    void btnatualizarClick();
    void bmpConsultaClick();
    void btnexcluirClick();
    void btncancelarClick();
    void btnfinalizarClick();
    void btnokClick();
    // Leaving the code field.
    void txtcodamostraExit();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Historico historico() const;
    void entrarModo();
    void limpar();
    void localizar();
    void preencherLista();
    // The server date of the typing stamp and the date preset.
    QDateTime dataServidor();
    void presetData();
    void inserir();
    void excluir();

    QChar m_modo;
    QList<Ocorrencia> m_linhas;
    bool m_listaAberta = false;
    QDateTime m_dataServidor;
};

inline TfrmLaudoPositivo *frmLaudoPositivo = nullptr;

} // namespace murva::laboratory
