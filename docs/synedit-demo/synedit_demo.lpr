{ Shows a file in a SynEdit coloured by the highlighter generated from examples/pascal.ldf,
  saves a picture of the window as PNG and ends. Usage: synedit_demo SOURCE PICTURE }
program synedit_demo;

{$mode delphi}{$H+}

uses
  Interfaces, Classes, SysUtils, Forms, Controls, Graphics, ExtCtrls, LCLIntf, LCLType,
  SynEdit, SynPasHl;

type
  TShot = class
    Form: TForm;
    FileName: string;
    procedure Take(Sender: TObject);
  end;

procedure TShot.Take(Sender: TObject);
var
  Screen: TBitmap;
  Picture: TPortableNetworkGraphic;
  DC: HDC;
begin
  (Sender as TTimer).Enabled := False;
  Screen := TBitmap.Create;
  Picture := TPortableNetworkGraphic.Create;
  DC := GetDC(0);
  try
    Screen.LoadFromDevice(DC);
    Picture.SetSize(Form.Width, Form.Height);
    Picture.Canvas.CopyRect(Rect(0, 0, Form.Width, Form.Height), Screen.Canvas,
      Rect(Form.Left, Form.Top, Form.Left + Form.Width, Form.Top + Form.Height));
    Picture.SaveToFile(FileName);
  finally
    ReleaseDC(0, DC);
    Picture.Free;
    Screen.Free;
  end;
  Application.Terminate;
end;

var
  Shot: TShot;
  Editor: TSynEdit;
  Timer: TTimer;
begin
  Application.Initialize;
  Shot := TShot.Create;
  Shot.FileName := ParamStr(2);
  Shot.Form := TForm.CreateNew(Application);
  Shot.Form.SetBounds(0, 0, 640, 480);
  Editor := TSynEdit.Create(Shot.Form);
  Editor.Parent := Shot.Form;
  Editor.Align := alClient;
  Editor.Font.Height := -14;
  Editor.Highlighter := TSynPasHl.Create(Shot.Form);
  Editor.Lines.LoadFromFile(ParamStr(1));
  Timer := TTimer.Create(Shot.Form);
  Timer.Interval := 1500;
  Timer.OnTimer := Shot.Take;
  Shot.Form.Show;
  Application.Run;
end.
