// The embedded server's data folder, kept openable whatever stops the work that changes the
// structure of its tables. The embedded engine does not always recover from a kill after such work
// (it names the tables it created by their full path, and a new system tablespace stays empty for a
// while), so that work runs in a helper process that ends with a clean shutdown, and before it
// begins, a copy of the folder at rest is put beside it and a mark says so. A start that finds the
// mark knows the work was cut off and puts the copy back, or takes away the folder that the work
// began to make. Every step is a rename or a file written whole, so that a kill at any moment of
// these steps leaves a state the next start knows.
#pragma once

#include <QString>
#include <QStringList>

struct ConnectionSettings;

class TDataFolder {
public:
    // The data folder that an embedded connection with these settings uses.
    static TDataFolder Of(const ConnectionSettings& settings);
    TDataFolder(const QString& dataFolder, const QString& database);

    QString Path() const { return data_; }
    QString ProgramFolder() const;
    QString Database() const { return database_; }
    // Whether the database has its folder in the data folder (told without a server).
    bool DatabaseExists() const;

    enum class TWork { None, Creation, Upgrade };
    // The work found cut off, undone. Only with the folder's lock held and no server on it.
    TWork RecoverCutOffWork() const;

    // Work on the structure: the folder copied at rest beside it and the mark set; Done takes both
    // away; Undo puts the copy back at once (the work failed).
    void Begin(TWork work) const;
    void Done() const;
    void Undo() const;

private:
    QString Mark() const;
    QString Copy() const;
    QString Broken() const;
    QString data_, database_;
};

// The folder name of a database inside a data folder: the server writes a character other than a
// letter, a digit or "_" as "@" and four hex digits.
QString DatabaseFolderName(const QString& database);

// A helper program beside this one (tontora-db, tontora-demo) run to its end with the program
// folder's lock handed down, its standard input given; window events keep running meanwhile.
struct THelperRun {
    int exitCode = -1;   // -1: it did not start or did not end normally
    QString output;      // its standard output
    QString errors;      // its standard error, the program's name taken off its lines
};
THelperRun RunHelper(const QString& program, const QStringList& arguments, const QByteArray& input = {});
// Where the helper lies: beside the running program.
QString HelperPath(const QString& program);
