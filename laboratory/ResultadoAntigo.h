#pragma once
// The older result screen: the laboratory types the ELISA and RIFI readings
// of one canine sample at a time; the result follows from a fixed table.
// Its rules live in ResultadoAntigo so a test reaches them without a window.
#include <QDateTime>
#include <QDialog>
#include <QIdentityProxyModel>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace murva::db {
class PagedModel;
}
namespace murva::shell {
class PanelStatusBar;
}

namespace murva::laboratory {

class ResultadoAntigo {
public:
    // The reading a key gives ("N" NR, "R" RE, "I" IN, "T" TR, "A" AI);
    // empty for any other key.
    static QString leituraDaTecla(QChar key);

    struct Derivacao {
        QString resultado;
        bool invalida = false; // "Seqüência de resultados invalido!"
    };
    // The result of two readings; two empty readings keep the current one.
    static Derivacao derivar(const QString &elisa, const QString &rifi, const QString &atual);

    // Quality letters in the order H, M, C, N for the ticked boxes.
    static QString qualidade(bool heterogenea, bool mofada, bool corrigida, bool ndn);
    struct Qualidade {
        bool heterogenea = false, mofada = false, corrigida = false, ndn = false;
    };
    static Qualidade marcasQualidade(const QString &letras);

    // A confirmed sample may change on its confirmation day and the next;
    // the last allowed day when `agora` is past it, else an invalid date.
    static QDate ultimoDiaVencido(const QDate &confirmacao, const QDateTime &agora);

    // The next sample of the bulletin: the next letter after the code's
    // first character ("1A12" gives "1B12"); empty after "Z".
    static QString proximaAmostra(const QString &codigo);

    // "dd/mm/yy" typed dates: the years are 20yy. Invalid when incomplete.
    static QDate dataDigitada(const QString &texto);

    // The administrator of the laboratory: an "ADM" user of the login
    // district whose name's last word holds "DEDER" after its first letter.
    static bool administradorLaboratorio(const QSqlDatabase &db, int usuario, int distrito);
};

class TfrmResultado : public QDialog {
    Q_OBJECT
public:
    explicit TfrmResultado(QWidget *parent = nullptr);

    // The server time read when the program started, and the server's
    // current time (tests replace both).
    QDateTime inicioServidor;
    std::function<QDateTime()> agoraServidor;

    QPushButton *btnProtocolo, *btnCotas, *btnAtualizar, *btnConsultar, *btnSair;
    QGroupBox *grpAmostra;
    QLineEdit *txtcodamostra, *txtboletim, *txtcodlab, *txtdistrito, *txtarea, *txtdtcoleta, *txtcategoria,
        *txtmaterial, *txtnomecao;
    QLineEdit *txtresultelisa, *txtresultrifi, *txtresultado, *txtdtresultado, *txtloteelisa, *txtloterifi,
        *txtdiluicao, *txtvoren;
    QLabel *lblDiluicao, *lblVoren, *lblLegenda;
    QRadioButton *rdbSemAmostra, *rdbComAmostra;
    QCheckBox *chkDevolvida, *chkHeterogenea, *chkMofada, *chkCorrigida, *chkNDN;
    QGroupBox *grpBotoes;
    QPushButton *btnOk, *btnCancelar, *btnFinalizar;
    QGroupBox *grpConfirmacao;
    QLineEdit *txtconfresult, *txtcodresp, *txtnomeresp, *txtdtconf;
    QGroupBox *pnlConfirmaBoletim;
    QLineEdit *txtBoletimConf, *txtDistritoConf;
    QPushButton *btnConfirmarTodos, *btnVerAmostras;
    shell::PanelStatusBar *StatusBar1;

    bool modoAtualizar() const { return m_atualizar; }
    bool confirmacaoPermitida() const { return m_admin; }

    // What the screen does when the user leaves a field (also the focus-out
    // handlers).
    void sairCodigo();
    void sairElisa();
    void sairRifi();
    void sairLote(QLineEdit *lote);
    void entrarConfirmacao();
    void sairConfirmacao();
    void okClick();
    void confirmarTodosClick();
    void verAmostrasClick();
    void limparAmostra();
    void finalizar();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void iniciarModo(bool atualizar);
    bool carregar(const QString &codigo);
    bool salvar();
    bool isento() const;
    void tituloPadrao();

    bool m_atualizar = false;
    bool m_admin = false;
    // What the last save leaves for the next sample without a result date.
    bool m_salvou = false;
    QString m_ultimoLoteElisa, m_ultimoLoteRifi, m_ultimaDtConf;
    QDateTime m_ultimaConf;
};

// The read-only grid of one bulletin's samples, coloured by result.
class TfrmVerAmostra : public QDialog {
    Q_OBJECT
public:
    TfrmVerAmostra(int distrito, int boletim, QWidget *parent = nullptr);
    QTableView *dbgAmostras;
    QPushButton *btnSair;
    db::PagedModel *qryAmostras;
};

class CorPorResultado : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override;
};

} // namespace murva::laboratory

inline murva::laboratory::TfrmResultado *frmResultado = nullptr;
inline murva::laboratory::TfrmVerAmostra *frmVerAmostra = nullptr;
