{ A LexLib for TP Lex (plex) scanners that reads a whole text from memory.

  TP Lex's own LexLib reads its input with ReadLn into a 255-character string and keeps the
  match in a 255-character yytext, so it cuts long lines and stops on long tokens (comments
  that span many lines). This unit offers the same routines to the code that plex generates,
  over a text held in one AnsiString: set it with yysetinput before calling yylex. }
unit LexLib;

{$MODE DELPHI}{$H+}

interface

var
  yylineno, yycolno: Integer;
  yyleng: Integer;            { length of the current match }

  yystate: Integer;
  yyactchar: Char;
  yylastchar: Char;
  yyrule: Integer;
  yyreject: Boolean;
  yydone: Boolean;
  yyretval: Integer;

{ Makes Text the input of the scanner, from its first character. }
procedure yysetinput(const Text: AnsiString);
{ The current match. }
function yytext: AnsiString;

function get_char: Char;
procedure unget_char(c: Char);
procedure put_char(c: Char);

procedure echo;
procedure yymore;
procedure yyless(n: Integer);
procedure reject;
procedure return(n: Integer);
procedure returnc(c: Char);
procedure start(state: Integer);

{ Called at the end of the input: True ends the scan. }
function yywrap: Boolean;

procedure yynew;
procedure yyscan;
procedure yymark(n: Integer);
procedure yymatch(n: Integer);
function yyfind(var n: Integer): Boolean;
function yydefault: Boolean;
procedure yyclear;

implementation

const
  max_matches = 1024;
  max_rules = 256;

var
  yyinbuf: AnsiString;
  yyinlen: Integer;
  yyinpos: Integer;           { index of the next character; beyond the end at end of text }
  yystart: Integer;           { index of the match's first character }
  yymorestart: Integer;       { start kept by yymore, 0 if none }
  yysstate, yylstate: Integer;
  yymatches: Integer;
  yystack: array [1..max_matches] of Integer;
  yypos: array [1..max_rules] of Integer;
  yysleng: Integer;

procedure fatal(const msg: string);
begin
  WriteLn('LexLib: ', msg);
  Halt(1);
end;

procedure yysetinput(const Text: AnsiString);
begin
  yyinbuf := Text;
  yyinlen := Length(Text);
  yyinpos := 1;
  yylineno := 1;
  yycolno := 1;
  yyclear;
end;

function yytext: AnsiString;
begin
  Result := Copy(yyinbuf, yystart, yyleng);
end;

function get_char: Char;
begin
  if yyinpos <= yyinlen then
    Result := yyinbuf[yyinpos]
  else
    Result := #0;
  Inc(yyinpos);
end;

{ Characters are only ever given back in the order they were read. }
procedure unget_char(c: Char);
begin
  Dec(yyinpos);
end;

procedure put_char(c: Char);
begin
end;

procedure echo;
begin
end;

procedure yymore;
begin
  yymorestart := yystart;
end;

procedure yyless(n: Integer);
begin
  Dec(yyinpos, yyleng - n);
  yyleng := n;
end;

procedure reject;
begin
  yyreject := True;
  Inc(yyinpos, yysleng - yyleng);
  yyleng := yysleng;
  Dec(yymatches);
end;

procedure return(n: Integer);
begin
  yyretval := n;
  yydone := True;
end;

procedure returnc(c: Char);
begin
  yyretval := Ord(c);
  yydone := True;
end;

procedure start(state: Integer);
begin
  yysstate := state;
end;

function yywrap: Boolean;
begin
  Result := True;
end;

procedure yynew;
begin
  if yylastchar <> #0 then
    if yylastchar = #10 then
      yylstate := 1
    else
      yylstate := 0;
  yystate := yysstate + yylstate;
  if yymorestart > 0 then
    yystart := yymorestart
  else
    yystart := yyinpos;
  yyleng := yyinpos - yystart;
  yymorestart := 0;
  yymatches := 0;
  yydone := False;
end;

procedure yyscan;
begin
  yyactchar := get_char;
  Inc(yyleng);
end;

procedure yymark(n: Integer);
begin
  if n > max_rules then
    fatal('too many rules');
  yypos[n] := yyleng;
end;

procedure yymatch(n: Integer);
begin
  Inc(yymatches);
  if yymatches > max_matches then
    fatal('match stack overflow');
  yystack[yymatches] := n;
end;

function yyfind(var n: Integer): Boolean;
begin
  yyreject := False;
  while (yymatches > 0) and (yypos[yystack[yymatches]] = 0) do
    Dec(yymatches);
  if yymatches > 0 then
  begin
    yysleng := yyleng;
    n := yystack[yymatches];
    yyless(yypos[n]);
    yypos[n] := 0;
    if yyleng > 0 then
      yylastchar := yyinbuf[yystart + yyleng - 1]
    else
      yylastchar := #0;
    Result := True;
  end
  else
  begin
    yyless(0);
    yylastchar := #0;
    Result := False;
  end;
end;

function yydefault: Boolean;
begin
  yyreject := False;
  yyactchar := get_char;
  if yyactchar <> #0 then
    Result := True
  else
  begin
    yylstate := 1;
    Result := False;
  end;
  yylastchar := yyactchar;
end;

procedure yyclear;
begin
  yysstate := 0;
  yylstate := 1;
  yylastchar := #0;
  yymorestart := 0;
  yyleng := 0;
end;

end.
