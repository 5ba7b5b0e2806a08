#pragma once
// The rules and the writes of the canine field activity, apart from its
// window: bulletins and their samples for one district and survey, the
// collars the samples use, the exam a district may type with a sample, and
// the deletion log. Rows travel as maps keyed by lower-case column names.
//
// Every save or deletion the user sees as one action is one transaction:
// the collar booking, its ledger row, the sample and its exam commit
// together or not at all, so a failure leaves the balance as it was and a
// retry books once.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace murva::canine {

namespace campo {
inline const QString GravarErro = QStringLiteral("Erro ao gravar!");
inline const QString SemNumero = QStringLiteral("Falta preencher o número do boletim.");
inline const QString JaCadastrado = QStringLiteral("Boletim já cadastrado!");
inline const QString ForaDoCiclo = QStringLiteral("Data fora do ciclo do inquérito canino!");
inline const QString AreaInvalida = QStringLiteral("Área de Abrangência Inválida");
// No epidemiological week holds the collection date: the bulletin screens
// say so in these words and leave the week empty.
inline const QString SemSemana = QStringLiteral("Semana epidemiológica não cadastrado na base de dados do sistema MURva!");
inline const QString ColetaMaior = QStringLiteral("Data da coleta não pode ser maior que a data da entrega.");
inline const QString Prazo15 = QStringLiteral("O prazo de entrega está ultrapassando 15 dias.");
inline const QString CodigoIncorreto = QStringLiteral("Código da categoria do boletim incorreto.");
inline const QString NaoAutorizado =
    QStringLiteral("Boletim não autorizado para alteração!\rEntre em contato com laboratório.");
inline const QString SequenciaCompleta = QStringLiteral("Seguencia conpleta.\rNão pode ser inserido mais amostras.");
inline const QString SoUltima = QStringLiteral("Só poderá ser excluído a ultima amostra do boletim!");
inline const QString ColeiraTC = QStringLiteral(
    "Para a categoria TR é necessário informar o tamanho da coleira utilizada\rA operação não pode ser concluída.");
inline const QString ColeiraCEDE =
    QStringLiteral("Para as categorias CE e DE não é permitido coleiras.\rA operação não pode ser concluída.");
inline const QString LogBoletimOk = QStringLiteral("Exclusão de boletim bem sucedido.");
inline const QString LogBoletimErro = QStringLiteral("Erro ao tentar excluir boletim.");
inline const QString LogAmostraOk = QStringLiteral("Exclusão de amostra bem sucedida!");
inline const QString LogAmostraErro = QStringLiteral("Erro ao tentar excluir amostra");
inline const QString LabLock = QStringLiteral(
    "Não é possível fazer a alteração da data de entrega, código DEDER já incorporado ao boletim");
// A bulletin command that would leave a sample being typed asks this first.
inline const QString DescartarAmostra =
    QStringLiteral("A amostra em digitação não foi gravada.\rDeseja descartar esta amostra?");
} // namespace campo

// The sample columns the field activity writes; the others stay as they are.
QStringList colunasAmostra();

class AtividadeCampo {
public:
    AtividadeCampo(const QSqlDatabase &db, int distrito, int numinca, int usuario);
    // The logged user's district, survey and code.
    static AtividadeCampo doContexto(const QSqlDatabase &db);

    QSqlDatabase db() const { return m_db; }
    int distrito() const { return m_distrito; }
    int numinca() const { return m_numinca; }
    bool central() const { return m_distrito == 0; }

    // --- Lists and checks --------------------------------------------------
    // The survey's type ("CL": collar exchange); throws DbError.
    QString tipoInquerito() const;
    // The category items offered to this user in a survey of the type.
    QStringList categorias(const QString &tipoinca) const;
    static bool temCodigo(const QString &categoria); // CE, RH, AM, CC, TC
    bool codigoValido(const QString &categoria, const QVariant &codigo) const;
    bool boletimExiste(const QVariant &numboletim) const;
    // Whether the coverage area lies in the bulletin's district (the central
    // level lists every district's areas, yet its bulletins are district 0's).
    bool areaDoDistrito(const QVariant &nrideaab) const;
    // The week's description of the day; empty when no week holds it.
    QString semana(const QDate &dia) const;
    bool dentroDoInquerito(const QDate &dia) const;
    // The delivery rule: empty when the dates agree, else the message.
    static QString regraEntrega(const QDate &coleta, const QDate &entrega);
    // The change release of a bulletin: empty when it may be changed, else
    // the message; `agora` is the server's time.
    QString liberacao(int numboletim, int numdistrito, const QDateTime &agora) const;
    // The supervisor of a save: empty when active, else the message.
    QString checarSupervisor(int codigo) const;
    // Result typing allowed for the district.
    bool digitaResultado() const;
    // Ready collars the district's plan still holds from the day on.
    int disponibilidade(const QDate &coleta) const;

    // --- Reading -----------------------------------------------------------
    std::optional<QVariantMap> boletim(int numboletim) const;
    QList<QVariantMap> amostras(int numboletim) const;
    std::optional<QVariantMap> exame(int numboletim, const QString &codamostra) const;
    // The next sample code of the bulletin; empty when the letters ran out.
    QString proximoCodigo(int numboletim) const;
    QString ultimaAmostra(int numboletim) const;

    // --- Writing (each one transaction; throws DbError or ColeiraRecusada) --
    // Inserts or updates the bulletin; a new one gets district, survey,
    // typist and the server's stamp (written back into `b`).
    void gravarBoletim(QVariantMap &b, bool novo);
    // Gives the delivery date's protocol up (the question answered Yes).
    void retirarProtocolo(int numboletim);
    // Deletes the bulletin with its samples, exams and collars, then logs.
    void excluirBoletim(const QVariantMap &b);
    // Saves a sample of the bulletin `b` (new or changed) with its collar
    // and, when given, its exam row.
    void gravarAmostra(const QVariantMap &b, QVariantMap &amostra, bool nova, QVariantMap *exame = nullptr);
    // Deletes a sample (its exams and collar with it), then logs.
    void excluirAmostra(const QVariantMap &b, const QString &codamostra);
    // A line of the deletion log (its own statement, after the outcome).
    void log(int numboletim, const QString &codamostra, const QString &descricao) const;

private:
    QSqlDatabase m_db;
    int m_distrito;
    int m_numinca;
    int m_usuario;
};

// A row with its keys in lower case.
QVariantMap linhaMinuscula(const QVariantMap &row);

} // namespace murva::canine
