{ A calculator: reads expressions ended by ';' from standard input and prints their values.
  Its scanner is the unit CalcLex that lexgen writes from calc.ldf, its parser calc_parser.pas
  that pyacc writes from the grammar; build.sh builds it. }
program calc;

uses
  SysUtils, YaccLib, CalcLex;

{$I calc_parser.pas}

var
  Text, Line: AnsiString;
begin
  Text := '';
  while not Eof(Input) do
  begin
    ReadLn(Line);
    Text := Text + Line + #10;
  end;
  CalcLex.LoadText(Text);
  if yyparse <> 0 then
    Halt(1);
end.
