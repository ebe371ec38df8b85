program Demo;
const Max = 10;
var i, j: Integer; s: String = 'a';
  a: array [1..3] of Integer;
procedure P(var x, y: Integer; const z: String = 'q');
begin
  x := y
end;
begin
  if i > 1 then j := 2 else j := 3;
  case i of
    1, 2..4: j := 0;
    5: j := 1
  else j := 2
  end;
  repeat i := i + 1 until i >= Max;
  while i < 20 do i := i * 2;
  for i := 10 downto 1 do P(i, j);
  try j := 1 finally j := 2 end;
  with a do break;
  s := <Data."Name"> + [1, 2];
  j := @P
end.
