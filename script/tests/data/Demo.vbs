Imports "u.vbs"
Dim a, b[3] As Integer = 5
If a > 1 Then
  b = 1 ' note
ElseIf a = 0 Then
  b = 2
Else
  b = 3
End If
If a Then b = 4 : c = 5
rem whole line
Select Case a
  Case 1, 2..3:
    b = 0
  Case Else:
    b = 1
End Select
For i = 1 To 10 Step 2
  s = s & "x" + _
    "y"
Next
Do
  a = a \ 2
Loop While a <> 0
Sub P(ByRef x, y As String)
  x = y
End Sub
Function F(x) As Integer
  Return x Mod 2
End Function
