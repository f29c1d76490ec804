{ The memory that the token list of a generated unit (built with Convert to List from
  examples/pascal.ldf as PascalLex) takes per item: converts one file and prints the number
  of items and the heap bytes that the list holds, in all and per item. }
program list_bytes;
{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}

uses
  SysUtils, Classes, PascalLex;

var
  Scanner: TLexScanner;
  List: TLexList;
  Before, After: PtrUInt;
begin
  Scanner := TLexScanner.Create;
  Scanner.LoadSource(ParamStr(1));
  List := TLexList.Create;
  Before := GetFPCHeapStatus.CurrHeapUsed;
  Scanner.ConvertToList(List);
  After := GetFPCHeapStatus.CurrHeapUsed;
  WriteLn(List.Count, ' items, ', After - Before, ' bytes of heap, ',
    (After - Before) / List.Count: 0: 1, ' bytes per item');
  List.Free;
  Scanner.Free;
end.
