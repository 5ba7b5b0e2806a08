#pragma once
// "031 - Protocolo" of the older generation: a district packs bulletins of
// the survey into a protocol charged to a row of the monthly quota columns,
// at most 56 samples, and sees the month's quota as a pie.
#include <QDate>
#include <QDialog>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;

namespace murva::chart {
class Chart;
}

namespace murva::canine {

inline constexpr int kMaximoAmostrasProtocoloAntigo = 56;

// A quota item: "CodigoCota -  Junho 2025".
struct ItemCotaColunas {
    int codigoCota = 0;
    int mes = 0;
    int ano = 0;
    QString texto() const;
};
// The month's number and two-letter code ("JN") of a month name in an item.
int mesDoItem(const QString &item);
QString codigoMes(int mes);
QString nomeMesCota(int mes); // "Janeiro" .. "Dezembro"

struct BoletimSemProtocolo {
    int numboletim = 0;
    QDate coleta, entrega;
    QString categoria;
    int tipomat = 0;
    int amostras = 0;
    QVariant codigoCategoria;
};

// The pie of a quota item: quota, sent, not sent.
struct PizzaCota {
    int cota = 0, enviadas = 0, naoEnviadas = 0;
    int disponivel() const { return cota - enviadas - naoEnviadas; }
};

class ProtocoloAntigo {
public:
    ProtocoloAntigo(const QSqlDatabase &db, int numinca, int distrito);

    // Every quota row of every survey, the last read first.
    static QList<ItemCotaColunas> itensCota(const QSqlDatabase &db);
    // Bulletins of the survey and district with samples and no protocol, of
    // filter paper, due on the day; a category and a code narrow them.
    QList<BoletimSemProtocolo> buscar(const QDate &entrega, const QString &categoria, const QString &codigo) const;
    // The protocol row and the bulletins' number in one transaction; a
    // number another user took first is retried with the next. Returns the
    // number used. Throws db::DbError (nothing written).
    int gerar(int codigoCota, const QList<int> &boletins, int cdauxsan) const;
    // The pie of an item for the district (0 the central unit).
    PizzaCota pizza(const ItemCotaColunas &item) const;

private:
    QSqlDatabase m_db;
    int m_numinca;
    int m_distrito;
};

class TfrmDistritoProtocolo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDistritoProtocolo(const QSqlDatabase &db = {}, QWidget *parent = nullptr);

    QLabel *lblNoticia;
    QLineEdit *mskPrevEntrega;
    QComboBox *cbxCota, *cbxCategoria;
    QLineEdit *edtCodigo;
    QPushButton *btnVerificar, *btnIncluir, *btnGerar, *btnLimpar;
    QPushButton *btnImprimir, *btnExcluirProtocolo, *btnFechar;
    QTableWidget *grdBoletins, *grdPacote;
    QLineEdit *edtTotalBoletim, *edtTotalAmostra;
    chart::Chart *chtEstatistica;
    QStatusBar *StatusBar1;

    void Verificar();
    void Incluir();
    void Gerar();
    void Limpar();
    void Imprimir();
    void CotaMudou();

protected:
    void showEvent(QShowEvent *event) override;

private:
    ProtocoloAntigo regras() const;
    QSqlDatabase m_db;
    QList<ItemCotaColunas> m_itens;
    QList<BoletimSemProtocolo> m_resultado;
    bool m_pesquisado = false;
};

inline TfrmDistritoProtocolo *frmDistritoProtocolo = nullptr;

} // namespace murva::canine
