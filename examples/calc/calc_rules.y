/* The grammar of the calculator, without its %token declarations: build.sh puts those of
   'lexgen tokens calc.ldf --yacc' before it, so scanner and grammar share one list of keys. */

%{
{ The value of a number token, for yylval (see --yylval in build.sh). In the grammar a key's
  name is its token number; CalcLex.knumber is the scanner's key. }
function TokenValue(Key: CalcLex.TKey; const Text: AnsiString): YYSType;
begin
  if Key = CalcLex.knumber then
    TokenValue := StrToInt(Text)
  else
    TokenValue := 0;
end;
%}

%left kplus kminus
%left ktimes kdivide
%right UMINUS

%%

input : /* empty */
      | input line
      ;

line  : expr ksemicolon     { WriteLn($1); }
      | error ksemicolon    { yyerrok; }
      ;

expr  : expr kplus expr     { $$ := $1 + $3; }
      | expr kminus expr    { $$ := $1 - $3; }
      | expr ktimes expr    { $$ := $1 * $3; }
      | expr kdivide expr   { $$ := $1 div $3; }
      | kminus expr %prec UMINUS { $$ := -$2; }
      | klparen expr krparen { $$ := $2; }
      | knumber             { $$ := $1; }
      ;

%%

{$I calc_yylex.inc}
