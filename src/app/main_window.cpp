#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>
#include <filesystem>

#include "app/help_window.h"
#include "controls/check_glyph.h"
#include "controls/xo_check_box.h"
#include "controls/xo_panel.h"

namespace lexgen {
namespace {

constexpr const char* kCaption = "Generator of Lexical Analyzers";
constexpr const char* kHelpFileName = "lexgen-help.html";

std::string Bytes(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// The help document lies where the template does: beside the start directory's template, or
// installed with the program.
QString LocateHelpFile(const std::string& startDirectory) {
  std::vector<QString> candidates;
  for (const std::string& templateFile : TemplateCandidates(startDirectory)) {
    const std::filesystem::path help =
        std::filesystem::path(templateFile).replace_filename(kHelpFileName);
    candidates.push_back(QFile::decodeName(help.string().c_str()));
  }
  for (const QString& candidate : candidates) {
    if (QFileInfo(candidate).isFile()) return candidate;
  }
  return candidates.front();
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent),
      OpenDialog1(FileDialog::Mode::Open, "ldf", "delphi.ldf",
                  "Lexical Definition (*.ldf)|*.ldf|All Files (*.*)|*.*", "d:\\lex"),
      SaveDialog1(FileDialog::Mode::Save, "pas", "Pokus.pas",
                  "Delphi unit (*.pas)|*.pas|Text File (*.txt)|*.txt|All Files (*.*)|*.*",
                  "d:\\lex"),
      diagnostics_([this](Severity severity, const QString& text) {
        ShowBox(severity == Severity::kError ? QMessageBox::Critical : QMessageBox::Warning, text);
      }) {
  setWindowTitle(kCaption);
  setWindowIcon(QIcon(":/lexgen/app/lexgen.png"));
  move(300, 261);
  resize(403, 246);

  // "MS Sans Serif" 8 point where it exists, else a sans serif of about its width.
  QFont font;
  font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "Arial", "Liberation Sans",
                    "DejaVu Sans Condensed"});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  setFont(font);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::Button));
  colours.setColor(QPalette::WindowText, Qt::darkBlue);
  colours.setColor(QPalette::ButtonText, Qt::darkBlue);
  setPalette(colours);

  // Created bottom to top: the picture under everything, the panel under its check boxes.
  Image1 = new QLabel(this);
  Image1->setPixmap(QPixmap(":/lexgen/app/background.png"));
  Image1->setScaledContents(true);
  Image1->setGeometry(rect());

  auto label = [this](const char* text, int x, int y, int w, int h) {
    auto* l = new QLabel(text, this);
    // Sized like the text, as an auto-sizing label is, and never narrower than laid out.
    l->setGeometry(x, y, std::max(w, l->sizeHint().width()), h);
    return l;
  };
  auto edit = [this](int x, int y) {
    auto* e = new QLineEdit(this);
    e->setGeometry(x, y, 0, 21);
    return e;
  };
  auto speedButton = [this](const char* text, int x, int y, int w) {
    auto* b = new QToolButton(this);
    b->setGeometry(x, y, w, 20);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    if (*text != '\0') {
      b->setText(text);
      b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    } else {
      b->setIcon(QIcon(QPixmap(":/lexgen/app/page.png")));
      b->setIconSize(QSize(16, 16));
    }
    return b;
  };

  Label3 = label("Definition File:", 5, 5, 66, 13);
  eDefFile = edit(5, 19);
  eDefFile->resize(227, 21);
  SpeedButton3 = speedButton("", 235, 20, 20);
  Label1 = label("Component name:", 262, 5, 86, 13);
  eCompName = edit(263, 19);
  eCompName->resize(133, 21);
  Label4 = label("Unit file name:", 5, 49, 67, 13);
  eUnitName = edit(5, 63);
  eUnitName->resize(227, 21);
  SpeedButton6 = speedButton("", 235, 64, 20);
  Label2 = label("Palette Page:", 262, 49, 64, 13);
  ePaletePage = edit(263, 63);
  ePaletePage->resize(133, 21);
  setTabOrder(eDefFile, eCompName);
  setTabOrder(eCompName, eUnitName);
  setTabOrder(eUnitName, ePaletePage);

  const QImage strip = CheckGlyphStrip();
  auto checkBox = [this, &strip](const char* caption, int x, int y, int w, bool enabled) {
    auto* box = new TXoCheckBox(this);
    box->setGeometry(x, y, w, 20);
    box->SetCaption(caption);
    box->SetGlyph(strip);
    box->setEnabled(enabled);
    return box;
  };
  CreateComp = checkBox("Create Component", 260, 90, 117, true);
  Label5 = label("Include:", 5, 98, 38, 13);
  MyPanel1 = new TXoPanel(this);
  MyPanel1->setGeometry(5, 112, 393, 103);
  MyPanel1->SetCaption("    ");
  MyPanel1->SetBevelInner(bvLowered);
  MyPanel1->SetBevelOuter(bvRaised);
  KeyImages = checkBox("Key Images", 14, 119, 87, true);
  AddShowTree = checkBox("Show Tree", 14, 142, 85, true);
  SkipFunc = checkBox("Skip functions", 14, 165, 101, true);
  CopyFunc = checkBox("Copy functions", 14, 188, 111, true);
  ConvertList = checkBox("Convert to List", 142, 119, 105, true);
  CleanFunc = checkBox("Clean Functions", 142, 142, 119, false);
  ListFunc = checkBox("List Functions", 142, 165, 111, false);
  SaveList = checkBox("Save List", 142, 188, 80, false);
  GroupFunc = checkBox("Group Functions", 260, 120, 109, false);
  RemBlanks = checkBox("Remove blanks", 260, 143, 129, false);
  RemTabs = checkBox("Remove tabs", 260, 165, 129, false);
  RemEol = checkBox("Remove end of lines", 260, 188, 133, false);
  for (TXoCheckBox* box : findChildren<TXoCheckBox*>()) box->Loaded();

  SpeedButton1 = speedButton("Help", 5, 221, 60);
  SpeedButton5 = speedButton("Execute", 273, 221, 60);
  SpeedButton4 = speedButton("Exit", 339, 221, 60);

  connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
  connect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
  connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
  ConvertList->OnClick = [this](TXoCustomControl*) { ConvertListClick(); };

  ShowMessageBox = [this](QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, icon == QMessageBox::Critical ? "Error" : "Warning", text,
                    QMessageBox::Ok, this);
    box.exec();
  };
  FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
  StartDirectory = lexgen::StartDirectory();
  HelpFile = LocateHelpFile(StartDirectory);
}

GeneratorSettings TForm1::CollectSettings() const {
  GeneratorSettings s;
  // The file compiled is the one the box names, and the unit is named after the file it is
  // saved as, so what the window shows is what the run uses.
  s.definitionFileName = Bytes(eDefFile->text());
  s.unitFileName = Bytes(eUnitName->text());
  s.unitNamePath = s.unitFileName;
  s.componentName = eCompName->text().toStdString();
  s.palettePage = ePaletePage->text().toStdString();
  s.contactNote = ContactNoteFor(s.definitionFileName);
  s.startDirectory = StartDirectory;
  // Disabled boxes count as they are checked.
  s.keyImages = KeyImages->Checked();
  s.showTree = AddShowTree->Checked();
  s.skipFunctions = SkipFunc->Checked();
  s.copyFunctions = CopyFunc->Checked();
  s.createComponent = CreateComp->Checked();
  s.convertList = ConvertList->Checked();
  s.cleanFunctions = CleanFunc->Checked();
  s.listFunctions = ListFunc->Checked();
  s.saveList = SaveList->Checked();
  s.groupFunctions = GroupFunc->Checked();
  s.removeBlanks = RemBlanks->Checked();
  s.removeTabs = RemTabs->Checked();
  s.removeLineEnds = RemEol->Checked();
  return s;
}

// Confirmed or cancelled, the box shows the dialog's current file name.
void TForm1::SpeedButton3Click() {
  OpenDialog1.Execute(this);
  eDefFile->setText(OpenDialog1.FileName);
}

void TForm1::SpeedButton6Click() {
  SaveDialog1.Execute(this);
  eUnitName->setText(SaveDialog1.FileName);
}

void TForm1::SpeedButton5Click() {
  try {
    RunGeneration(CollectSettings(), diagnostics_);
  } catch (const std::exception& error) {
    ShowBox(QMessageBox::Critical, QString::fromStdString(error.what()));
  }
}

void TForm1::SpeedButton1Click() {
  if (Help == nullptr) Help = new HelpWindow(this);
  Help->ShowContents(HelpFile);
}

void TForm1::SpeedButton4Click() {
  close();
}

void TForm1::ConvertListClick() {
  const bool enabled = ConvertList->Checked();
  for (TXoCheckBox* box : {CleanFunc, ListFunc, SaveList, GroupFunc, RemBlanks, RemTabs, RemEol}) {
    box->setEnabled(enabled);
  }
}

void TForm1::ShowBox(QMessageBox::Icon icon, const QString& text) {
  if (ShowMessageBox) ShowMessageBox(icon, text);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  Image1->setGeometry(rect());
  QWidget::resizeEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (Help != nullptr) Help->close();
  event->accept();
  QCoreApplication::quit();
}

}  // namespace lexgen
