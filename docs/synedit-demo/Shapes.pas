{$mode objfpc}{$H+}
unit Shapes;

interface

type
  { A circle, given by its centre and radius.
    The radius is never negative. }
  TCircle = record
    X, Y, Radius: Double;
  end;

function Area(const C: TCircle): Double;

implementation

(* Pi times the square
   of the radius *)
function Area(const C: TCircle): Double;
begin
  Result := 3.14159 * Sqr(C.Radius);  // no units
  WriteLn('Area: ', Result:0:2, #13#10, $FF, %101);
end;

end.
