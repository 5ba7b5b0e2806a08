#pragma once
// "035 - Histórico do Animal": a sample of the current survey, its
// occurrences, and their insert, change and delete under the sequencing
// rules (laboratory/Historico.h).
#include "laboratory/Historico.h"

#include <QDialog>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolBar;

namespace murva::shell {
class PanelStatusBar;
}

namespace murva::laboratory {

class TfrmHistoricoAnimal : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHistoricoAnimal(QWidget *parent = nullptr);

    enum Estado { Fechado, Navegando, Inserindo, Alterando };
    Estado estado() const { return m_estado; }
    const QList<Ocorrencia> &linhas() const { return m_linhas; }
    int linhaAtual() const;

    QToolBar *tlbPrincipal;
    QAction *actNovo;
    QAction *actAlterar; // its tool button is not shown: a click on "Distrito:" runs it
    QAction *actDeletar;
    QAction *actAtualizar;
    QAction *actGravar;
    QAction *actCancelar;
    QAction *actLocalizar;
    QAction *actImprimir;
    QAction *actSair;
    QGroupBox *grbOcorrencia;
    QLineEdit *edtAmostra;
    QComboBox *cbbTipoOcorrencia;
    QLineEdit *mkeDataOcorrencia;
    QGroupBox *grbDados;
    QLabel *lblDistrito;
    QLineEdit *edtDistrito;
    QLineEdit *edtBoletim;
    QLineEdit *edtProtocolo;
    QLineEdit *edtCodLab;
    QLineEdit *edtDataColeta;
    QLineEdit *edtNomeCao;
    QLineEdit *edtProprietario;
    QLineEdit *edtResultado;
    QTableWidget *dbgPrincipal;
    shell::PanelStatusBar *stbPrincipal;

    void Novo();
    void Alterar();
    void Deletar();
    void Atualizar();
    void Gravar();
    void Cancelar();
    void Localizar();
    void Imprimir();
    void Sair();
    // Leaving the sample field and the date field.
    void edtAmostraExit();
    bool mkeDataOcorrenciaExit();
    // Moves the list to a row.
    void selecionarLinha(int row);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Historico historico() const;
    void localizarAmostra();
    void limparDados();
    void mostrarLinhas();
    void mostrarAtual();
    void setEstado(Estado e);
    void atualizarAcoes();
    // The typed date: invalid when nothing is typed, *ok false when typed but wrong.
    QDate dataDigitada(bool *ok) const;
    QString perguntarAmostra();

    Estado m_estado = Fechado;
    QList<Ocorrencia> m_linhas;
    bool m_mostrado = false;
    QString m_codigoLocalizado;
};

inline TfrmHistoricoAnimal *frmHistoricoAnimal = nullptr;

} // namespace murva::laboratory
