// The receipt of a payment: numbered by the payment, with the site's name and address, the
// reservation (customer, place, days and, for a price by the night, its nights at their prices),
// every payment of it, the balance, and the value added tax the payment holds at the rate kept in
// the settings (asetukset.ini [Kuitti]).
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TConnection;

struct TPriceLine;

// "3 yötä", "1 yö"; a price line of a stay: "2 yötä × 25,00 € (perushinta) = 50,00 €" (the booking
// shows them too).
QString NightsText(int nights);
QString PriceLineText(const TPriceLine& line);

struct TReceiptSettings {
    QString name, address;
    QString vatRate;    // percent, "14" or "10,5"
    QString businessId; // "Y-tunnus", 1234567-8
    // A receipt names its seller whole: name, address, business ID and tax rate.
    bool Complete() const;
};
// A business ID written 1234567-8 whose last digit checks.
bool ValidBusinessId(const QString& id);
TReceiptSettings ReadReceiptSettings();
void WriteReceiptSettings(const TReceiptSettings& settings);

// The receipt's lines as made now; empty when there is no such payment. A deleted reservation's
// receipt shows it as it was when deleted. The square metres are asked for a square-metre category priced by the night.
QStringList ReceiptLines(TConnection& db, int payment, const TReceiptSettings& settings,
                         const std::function<QString(int place)>& squareMetres = {});
// A receipt is issued when it is first printed or saved: its lines are kept as they were given,
// and every later print shows those lines marked as a copy, whatever has changed since.
std::optional<QStringList> IssuedReceipt(TConnection& db, int payment);
// Keeps the lines as the payment's receipt, unless another desk issued it first; the lines kept.
QStringList IssueReceipt(TConnection& db, int payment, const QStringList& lines, int employee);
// What a print gives: the issued receipt with "KOPIO" under its title (copy set), or the receipt
// made now. Empty when there is no such payment.
QStringList ReceiptToGive(TConnection& db, int payment, const TReceiptSettings& settings,
                          const std::function<QString(int place)>& squareMetres, bool* copy);
// Through the print dialog; or as a PDF file asked for (owner-only). Both say what went wrong; the
// first one given is kept as issued by the employee.
void PrintReceipt(TConnection& db, int payment, QWidget* owner,
                  const std::function<QString(int place)>& squareMetres = {}, int employee = 0);
void SaveReceiptPdf(TConnection& db, int payment, QWidget* owner,
                    const std::function<QString(int place)>& squareMetres = {}, int employee = 0);

// The site's name, address and tax rate for receipts (Asetukset → "Kuitin tiedot").
class TFormKuitti : public QDialog {
    Q_OBJECT
public:
    explicit TFormKuitti(QWidget* parent);
    QLineEdit* EditKuittiNimi;
    QLineEdit* EditKuittiOsoite;
    QLineEdit* EditKuittiAlv;
    QLineEdit* EditKuittiYtunnus;
    QPushButton* ButtonTallennaKuitti;
    QLabel* LabelKuittiOhje; // why it was opened, when a receipt asked for it
};
