// How long the preview takes per keystroke on a long sample: the window (offscreen) holds a
// Pascal sample of about 1 MB scanned with examples/pascal.ldf, one character is typed in the
// middle, and the time until the window has scanned, listed and recoloured is measured. The
// scan alone (the core's TokenPreview::Scan on the same text) is measured as well.
//
//   preview_bench [MEGABYTES [ROUNDS]]      defaults: 1 MB, 15 rounds
//
// No other scanner generator shows a live preview, so there is no peer to run beside it.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gui/preview_window.h"
#include "preview/token_preview.h"

namespace {

// Object Pascal with names, numbers, strings, comments over lines and operators, repeated.
std::string MakePascalSample(size_t bytes) {
  const std::string unit =
      "unit Sample;\n"
      "{ A comment that runs\n  over two lines }\n"
      "interface\n\n"
      "type\n  TPoint = record X, Y: Integer; end;\n\n"
      "function Distance(const A, B: TPoint): Double;\n\n"
      "implementation\n\n"
      "// distance of two points\n"
      "function Distance(const A, B: TPoint): Double;\n"
      "var\n  DX, DY: Double;\n"
      "begin\n"
      "  DX := A.X - B.X; DY := A.Y - B.Y;\n"
      "  Result := Sqrt(DX * DX + DY * DY) * 1.5e0 + $FF - 42;\n"
      "  WriteLn('it''s ', Result:0:2, #13#10);\n"
      "end;\n\n"
      "end.\n";
  std::string text;
  while (text.size() < bytes) text += unit;
  return text;
}

struct Figures {
  double median = 0;
  double minimum = 0;
};

Figures Summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.front()};
}

double LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double load = -1;
  in >> load;
  return load;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const size_t megabytes = argc > 1 ? static_cast<size_t>(std::atol(argv[1])) : 1;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
  const std::string definition = LEXGEN_SOURCE_DIR "/examples/pascal.ldf";
  const std::string sample = MakePascalSample(megabytes << 20);

  // The core alone.
  lexgen::TokenPreview core;
  if (!core.LoadDefinition(definition)) {
    std::fprintf(stderr, "cannot compile %s\n", definition.c_str());
    return 1;
  }
  std::vector<double> scanMs;
  for (int i = 0; i < rounds; ++i) {
    QElapsedTimer clock;
    clock.start();
    core.Scan(sample);
    scanMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }

  // The window: one typed character, until everything it triggers is done.
  lexgen::PreviewWindow window;
  window.resize(900, 600);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  window.SetDefinitionFile(QString::fromStdString(definition));
  window.sampleEdit->setPlainText(
      QString::fromLatin1(sample.data(), static_cast<qsizetype>(sample.size())));
  QApplication::processEvents();
  QTextCursor cursor = window.sampleEdit->textCursor();
  cursor.setPosition(static_cast<int>(sample.size() / 2));
  window.sampleEdit->setTextCursor(cursor);
  std::vector<double> keyMs;
  for (int i = 0; i < rounds; ++i) {
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(window.sampleEdit, i % 2 == 0 ? Qt::Key_X : Qt::Key_Backspace);
    QApplication::processEvents();
    keyMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }

  const Figures scan = Summarise(scanMs);
  const Figures key = Summarise(keyMs);
  std::printf("sample: %zu bytes, %zu tokens, definition %s\n", sample.size(), core.Tokens().size(),
              definition.c_str());
  std::printf("scan alone (TokenPreview::Scan): median %.1f ms, min %.1f ms over %d rounds\n",
              scan.median, scan.minimum, rounds);
  std::printf("keystroke in the window (scan, list, colours): median %.1f ms, min %.1f ms\n",
              key.median, key.minimum);
  std::printf("load average: %.2f\n", LoadAverage());
  return 0;
}
