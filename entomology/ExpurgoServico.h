#pragma once
// The purge of a larval survey or an antivector treatment: its rows copied
// from the processing database into the research database, then removed
// from the processing database, one numbered step at a time.
//
// Survey steps:
//   1-11  inserted: qe701001, qe701007 (missing weeks), qe701030 (missing
//         areas), qe701002, qe701003, qe701020 (missing container types),
//         qe701004, qe701005, qe701006 (missing staff), qe701008 (missing
//         blocks), qe701009 (the survey's completed blocks)
//   12-16 deleted: qe701009, qe701005, qe701004, qe701003, qe701002
//   17    the survey's own qe701001 row deleted; refused while a treatment
//         or a bulletin of the processing database refers to it
//
// Treatment steps:
//   1-5   inserted: qe701010, qe701011, qe701012, qe701013, qe701009
//   6-10  deleted: qe701009, qe701013, qe701012, qe701011, qe701010
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace murva::entomology {

struct PassoExpurgo {
    QString tabela;   // "QE701001"
    bool insercao;    // into the research database; else deletion from the processing one
};

// The steps with a check box: 16 of the survey (step 17 apart), 10 of the treatment.
const QList<PassoExpurgo> &passosPesquisa();
const QList<PassoExpurgo> &passosTratamento();
// "Erro Inserindo Registros na Tabela QE701001" / "Erro Excluindo ...".
QString mensagemFalhaPasso(const PassoExpurgo &passo);

// The step service. Each call answers what the step reports ("N" when it
// failed and was rolled back; anything else is success) and throws when the
// step cannot be called at all (a database that cannot be reached). Step 17
// answers nothing and throws when the survey's row cannot be deleted.
class ServicoExpurgo {
public:
    virtual ~ServicoExpurgo() = default;
    virtual QString BaixaRegistrosZooPesq(int nridepes, int numPasso) = 0;
    virtual QString BaixaRegistrosZooTrat(int nridetra, int numPasso) = 0;
};

// The steps on two databases: rows read from the processing database and
// copied row by row into the research one (the two may be different
// engines or servers). Each step runs in one transaction on the database it
// writes; an insert step adds only the rows the research database lacks, so
// that a run stopped halfway can start again from step 1; a delete step
// removes only rows the research database holds.
class ServicoExpurgoBanco : public ServicoExpurgo {
public:
    ServicoExpurgoBanco(QSqlDatabase processamento, QSqlDatabase pesquisa);
    QString BaixaRegistrosZooPesq(int nridepes, int numPasso) override;
    QString BaixaRegistrosZooTrat(int nridetra, int numPasso) override;

    // Why the last step answered "N", in plain words (the database's own
    // text went to the error log).
    const QString &ultimoErro() const { return m_erro; }

private:
    QString run(const std::function<void()> &step);
    QSqlDatabase m_proc;
    QSqlDatabase m_pesq;
    QString m_erro;
};

// The databases of the purge: the list of candidates and the processing
// database come from EXPURGO_SEC, the research database is EXPURGO_PRI, each
// configured from its table in Bin like the other named connections; without
// those tables the processing database is the main connection and the
// research database is "SQLSRVVORK_Pesq" as the data module opens it.
// Throws db::DbError when one cannot be opened.
QSqlDatabase bancoListasExpurgo();
ServicoExpurgo &servicoExpurgo();
// Tests replace the databases, or the whole service (nullptr restores).
void setBancosExpurgo(QSqlDatabase processamento, QSqlDatabase pesquisa);
void setServicoExpurgo(ServicoExpurgo *servico);

} // namespace murva::entomology
