#pragma once
// The animal history (qe701043): the occurrence types of the register
// TipoHistorico, a sample's occurrences, the sequencing rules of the history
// screen and the rules of the positive-animal destination screen. Plain
// classes: the screens call them, and so do the tests, without a window.
#include "platform/ui/DialogService.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

class QComboBox;

namespace murva::laboratory {

struct TipoOcorrencia {
    int codigo = 0;
    QString nome;
    bool finaliza = false; // UltimaOcorrencia "SIM"
    QString item() const { return QString::number(codigo) + QStringLiteral(" - ") + nome; }
};

// One qe701043 row.
struct Ocorrencia {
    int codHistorico = 0;
    QString codamostra;
    int numboletim = 0;
    int numdistrito = 0;
    int numinca = 0;
    QVariant codTipoHistorico; // null for the destination screen's rows
    QString tpocorlaudo;
    QDate data;                // dtresultlaudo
    QDateTime digitacao;       // dtdiglaudo
    QVariant cddiglaudo;
    QVariant numdistritoDig;
    QVariant modificadoPor;
    QDateTime modificadoEm;
    QVariant modificadoDistrito;
    // Read along: the type's name (035's "Ocorrência") and closing flag.
    QString nomeTipo;
    bool finaliza = false;
    bool hasType() const { return codTipoHistorico.isValid() && !codTipoHistorico.isNull(); }
};

// A sample of the survey as the history screens show it.
struct AmostraHistorico {
    QString codamostra;
    int numdistrito = 0;
    int numboletim = 0;
    QVariant numproto;
    QString codlab;
    QString nomecao;
    QString caoSexo;
    QString nompropri;
    QDateTime dtcoleta;
    QDateTime dtentrega;
    QDateTime dtresultamostra;
    QString resultamostra;
    QString confamostra;
    QString tipolograd, desclograd, aptocomprop, outmotivrec;
    QVariant numendprop;
    QString tpocorlaudo;       // the sample row's own
    QDateTime dtresultlaudo;
};

// A refusal: the message and the kind of box it appears in.
struct Recusa {
    QString texto;
    ui::Kind tipo = ui::Kind::Information;
};

class Historico {
public:
    Historico(QSqlDatabase db, int numinca) : m_db(std::move(db)), m_numinca(numinca) {}

    // Every type, by code.
    static QList<TipoOcorrencia> tipos(const QSqlDatabase &db);
    // Fills a type list: "code - name" items with the code as item data, by
    // code, nothing selected.
    static void preencherTipos(QComboBox *combo, const QList<TipoOcorrencia> &tipos);
    // Selects the item holding the code (none when no item holds it).
    static void selecionarTipo(QComboBox *combo, const QVariant &codigo);
    // The chosen item's code; nullopt when none is chosen.
    static std::optional<int> tipoEscolhido(const QComboBox *combo);

    // The sample of the survey by its code (trimmed); nullopt when absent.
    std::optional<AmostraHistorico> amostra(const QString &codigo) const;
    // The sample's occurrences in the survey, by date then number, each with
    // its type's name and closing flag when it has a type.
    QList<Ocorrencia> ocorrencias(const QString &codigo) const;

    // District names of the "Obs." column (0 "CCZ", 1000 "Quinelo", ...).
    static QString nomeDistritoObs(const QVariant &codigo);
    // The "Obs." column: who typed the row and who changed it.
    QString obs(const Ocorrencia &o) const;

    // ---- the history screen's save (035)
    struct Gravacao {
        bool insercao = true;
        QString codamostra;
        int numdistrito = 0;       // the sample's district
        int numboletim = 0;
        int tipo = 0;              // the chosen type
        QDate data;
        std::optional<Ocorrencia> atual; // the row being changed
    };
    // The checks that follow the date's: the type, the date, type 12 for the
    // control centre, the typing district, the sequencing rules. nullopt: may save.
    std::optional<Recusa> verificar(const Gravacao &g, const QString &nridedis) const;
    // The sequencing rules alone.
    std::optional<Recusa> sequencia(const Gravacao &g) const;
    // Writes the occurrence in one transaction (insert: the next number of the
    // sample code over every survey). Throws DbError, nothing written then.
    Ocorrencia gravar(const Gravacao &g, const QString &cdauxsan, const QString &nridedis) const;
    // Deletes the row by its whole key. Throws DbError.
    void excluir(const Ocorrencia &o) const;

    // The report's footer for a sample's occurrences and its final result.
    QString rodape(const QList<Ocorrencia> &ocorrencias, const QString &resultamostra) const;

    // ---- the destination screen (its own closing list and numbering)
    static bool tipoFinalizaDestino(const QString &tpocorlaudo);
    // The refusal of an insert after the last occurrence, by profile and district.
    static std::optional<Recusa> recusaInsercaoDestino(const QString &ultimoTipo, const QString &codDistritoLogin,
                                                       const QString &cdatisan, int distritoAmostra,
                                                       const QString &nridedis);
    static std::optional<Recusa> recusaExclusaoDestino(const QString &cdatisan, const QString &codDistritoLogin,
                                                       int distritoAmostra);
    // The district a destination row is written under.
    static int distritoDestino(const QString &codDistritoLogin, int distritoAmostra);
    struct Destino {
        QString codamostra;
        int numboletim = 0;
        int numdistrito = 0;
        QString tipo; // tpocorlaudo
        QDate data;
        int cddiglaudo = 0;
        QDateTime dtdiglaudo;
        int numdistritoDig = 0;
    };
    // Inserts with the next number of the sample in its bulletin, district
    // and survey. Throws DbError.
    int inserirDestino(const Destino &d) const;

    int numinca() const { return m_numinca; }

private:
    QSqlDatabase m_db;
    int m_numinca;
};

} // namespace murva::laboratory
