#include "spraying/ListasBoletim.h"

#include "platform/db/Query.h"
#include "platform/system/TypedDate.h"
#include "platform/ui/DateCheck.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/EnterAsTab.h"
#include "shell/Context.h"

#include <QComboBox>
#include <QLineEdit>

namespace murva::spraying {

void sincronizaCombo(QLineEdit *codigo, QComboBox *lista)
{
    // Enter after a code that the list knows goes on past the list.
    codigo->setProperty(ui::kEnterPassesList, QVariant::fromValue<QObject *>(lista));
    QObject::connect(codigo, &QLineEdit::textChanged, lista, [codigo, lista] {
        QSignalBlocker b(lista);
        lista->setCurrentIndex(indiceDoDado(lista, codigo->text()));
    });
    QObject::connect(lista, &QComboBox::activated, codigo, [codigo, lista](int i) {
        QSignalBlocker b(codigo);
        codigo->setText(lista->itemData(i).toString());
    });
}

void carregaAreasEAgentes(const QSqlDatabase &db, QComboBox *areas, QComboBox *agentes, QComboBox *supervisores)
{
    const qint64 distrito = gDsidedis.left(4).trimmed().toLongLong();
    preencheLista(areas, db, QStringLiteral("select nridedis, nrideaab, dsideaab from qe701030 where nridedis = :d"),
                  {{QStringLiteral("d"), distrito}}, QStringLiteral("nrideaab"), QStringLiteral("dsideaab"));
    const QString sql = QStringLiteral("select cdauxsan, upper(nmauxsan) as nmauxsan from qe701006 where nridedis = :d "
                                       "order by nmauxsan");
    for (QComboBox *c : {agentes, supervisores})
        preencheLista(c, db, sql, {{QStringLiteral("d"), distrito}}, QStringLiteral("cdauxsan"),
                      QStringLiteral("nmauxsan"));
}

bool checaCabecalho(QWidget *form, const CamposCabecalho &c, const TextosCabecalho &t)
{
    const auto vazio = [](const QLineEdit *e) { return e->text().trimmed().isEmpty(); };
    if (vazio(c.area))
        return ui::refuse(form, t.areaVazia, c.area);
    if (c.areaLista->currentIndex() < 0)
        return ui::refuse(form, t.areaForaDaLista, c.areaLista);
    if (vazio(c.agente))
        return ui::refuse(form, t.agenteVazio, c.agente);
    if (c.agenteLista->currentIndex() < 0)
        return ui::refuse(form, t.agenteForaDaLista, c.agenteLista);
    if (!ui::checkDateFields(form, {c.data}))
        return false;
    if (sys::readTypedDate(c.data->text()).isEmpty())
        return ui::refuse(form, t.dataVazia, c.data);
    if (vazio(c.semana))
        return ui::refuse(form, t.semanaVazia, t.focoDaSemana);
    if (vazio(c.supervisor))
        return ui::refuse(form, t.supervisorVazio, c.supervisor);
    if (c.supervisorLista->currentIndex() < 0)
        return ui::refuse(form, t.supervisorForaDaLista, c.supervisorLista);
    return true;
}

std::optional<double> cargaDigitada(const QString &texto)
{
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

QString mensagemCargaMaxima()
{
    return QString::fromUtf8("A quantidade máxima utilizada na borrifação de um imóvel não pode ultrapassar a "
                             "(10)dez carga de inseticida.");
}

} // namespace murva::spraying
