// The window's documents against the window and the command line: the Help describes every
// box and button of the window, each option in the words of `lexgen generate --help` (both
// made from the table of options), and
// the manual page describes the options of lexgen-gui as its --help does.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QToolButton>
#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli.h"
#include "controls/glyph_check_box.h"
#include "driver/generation_options.h"
#include "gui/gui_arguments.h"
#include "gui/main_window.h"
#include "option_texts.h"

namespace lexgen {
namespace {

std::string ReadFile(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll().toStdString();
}

OptionTexts GenerateOptions() {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunCommandLine({"generate", "--help"}, out, err), kExitOk);
  return UsageOptions(out.str());
}

TEST(HelpDocumentTest, TheHelpDescribesEveryOptionAsTheCommandLineDoes) {
  QSettings().clear();
  MainWindow window;
  const auto terms =
      HtmlTerms(ReadFile(QStringLiteral(LEXGEN_SOURCE_DIR "/data/lexgen-help.html")));
  const OptionTexts options = GenerateOptions();
  for (const GenerationOption& option : GenerationOptions()) {
    // Only options with both a box and a flag have two texts to hold against each other.
    if (option.flag.empty() || option.caption.empty()) continue;
    const std::string caption(option.caption);
    SCOPED_TRACE(caption);
    const auto boxes = window.findChildren<GlyphCheckBox*>();
    EXPECT_TRUE(
        std::any_of(boxes.begin(), boxes.end(),
                    [&](GlyphCheckBox* box) { return box->Caption().toStdString() == caption; }))
        << "the window has no box " << caption;
    const auto term = terms.find(caption);
    ASSERT_NE(term, terms.end()) << "the Help has no term " << caption;
    ASSERT_GT(options.count(std::string(option.flag)), 0u) << option.flag;
    // The Help says once that the list's options need Convert to List.
    std::string text = options.at(std::string(option.flag));
    const std::string needsList = "with --convert-list: ";
    if (text.starts_with(needsList)) text.erase(0, needsList.size());
    EXPECT_EQ(term->second, text);
  }
  for (QToolButton* button :
       {window.executeButton, window.tryButton, window.helpButton, window.exitButton}) {
    EXPECT_GT(terms.count(button->text().toStdString()), 0u) << button->text().toStdString();
  }
}

TEST(HelpDocumentTest, TheManualPageDescribesTheWindowsOptionsAsItsHelpDoes) {
  const auto sections =
      ManOptions(ReadFile(QStringLiteral(LEXGEN_SOURCE_DIR "/data/desktop/lexgen.1")));
  ASSERT_GT(sections.count("OPTIONS OF LEXGEN-GUI"), 0u);
  EXPECT_EQ(sections.at("OPTIONS OF LEXGEN-GUI"), UsageOptions(GuiUsage()));
}

}  // namespace
}  // namespace lexgen
