<?xml version="1.0"?>
<program>
  <compoundstmt pos="1:1">
    <uses unit="u.vbs">
      <program>
        <compoundstmt pos="1:1">
          <var pos="1:5">
            <ident text="q" pos="1:6"/>
          </var>
        </compoundstmt>
        <types>
          <decimal type="extended"/>
        </types>
      </program>
    </uses>
    <var pos="2:5">
      <ident text="a" pos="2:6"/>
    </var>
    <var pos="2:8">
      <ident text="b" pos="2:9"/>
      <array pos="2:9">
        <dim pos="2:10">
          <expr pos="2:10" pos1="2:11">
            <number text="3" pos="2:11"/>
          </expr>
        </dim>
      </array>
      <type text="Integer" pos="2:23"/>
      <init pos="2:24">
        <expr pos="2:26" pos1="2:27">
          <number text="5" pos="2:27"/>
        </expr>
      </init>
    </var>
    <ifstmt pos="3:1">
      <expr pos="3:4" pos1="3:9">
        <dsgn pos="3:4">
          <node text="a" pos="3:5"/>
        </dsgn>
        <op text="&#62;" pos="3:7"/>
        <number text="1" pos="3:9"/>
      </expr>
      <thenstmt pos="4:3">
        <compoundstmt pos="4:3">
          <assignstmt pos="4:3">
            <dsgn pos="4:3">
              <node text="b" pos="4:4"/>
            </dsgn>
            <expr pos="4:7" pos1="4:8">
              <number text="1" pos="4:8"/>
            </expr>
          </assignstmt>
        </compoundstmt>
      </thenstmt>
      <elsestmt pos="5:1">
        <ifstmt pos="5:1">
          <expr pos="5:8" pos1="5:13">
            <dsgn pos="5:8">
              <node text="a" pos="5:9"/>
            </dsgn>
            <op text="=" pos="5:11"/>
            <number text="0" pos="5:13"/>
          </expr>
          <thenstmt pos="6:3">
            <compoundstmt pos="6:3">
              <assignstmt pos="6:3">
                <dsgn pos="6:3">
                  <node text="b" pos="6:4"/>
                </dsgn>
                <expr pos="6:7" pos1="6:8">
                  <number text="2" pos="6:8"/>
                </expr>
              </assignstmt>
            </compoundstmt>
          </thenstmt>
          <elsestmt pos="7:1">
            <compoundstmt pos="8:3">
              <assignstmt pos="8:3">
                <dsgn pos="8:3">
                  <node text="b" pos="8:4"/>
                </dsgn>
                <expr pos="8:7" pos1="8:8">
                  <number text="3" pos="8:8"/>
                </expr>
              </assignstmt>
            </compoundstmt>
          </elsestmt>
        </ifstmt>
      </elsestmt>
    </ifstmt>
    <ifstmt pos="10:1">
      <expr pos="10:4" pos1="10:5">
        <dsgn pos="10:4">
          <node text="a" pos="10:5"/>
        </dsgn>
      </expr>
      <thenstmt pos="10:11">
        <assignstmt pos="10:11">
          <dsgn pos="10:11">
            <node text="b" pos="10:12"/>
          </dsgn>
          <expr pos="10:15" pos1="10:16">
            <number text="4" pos="10:16"/>
          </expr>
        </assignstmt>
        <assignstmt pos="10:19">
          <dsgn pos="10:19">
            <node text="c" pos="10:20"/>
          </dsgn>
          <expr pos="10:23" pos1="10:24">
            <number text="5" pos="10:24"/>
          </expr>
        </assignstmt>
      </thenstmt>
    </ifstmt>
    <casestmt pos="12:1">
      <expr pos="12:13" pos1="12:14">
        <dsgn pos="12:13">
          <node text="a" pos="12:14"/>
        </dsgn>
      </expr>
      <caseselector pos="13:3">
        <set pos="13:8">
          <expr pos="13:8" pos1="13:9">
            <number text="1" pos="13:9"/>
          </expr>
          <expr pos="13:11" pos1="13:12">
            <number text="2" pos="13:12"/>
          </expr>
          <range text="." pos="13:14"/>
          <expr pos="13:14" pos1="13:15">
            <number text="3" pos="13:15"/>
          </expr>
        </set>
        <compoundstmt pos="13:16">
          <assignstmt pos="14:5">
            <dsgn pos="14:5">
              <node text="b" pos="14:6"/>
            </dsgn>
            <expr pos="14:9" pos1="14:10">
              <number text="0" pos="14:10"/>
            </expr>
          </assignstmt>
        </compoundstmt>
      </caseselector>
      <compoundstmt pos="15:13">
        <assignstmt pos="16:5">
          <dsgn pos="16:5">
            <node text="b" pos="16:6"/>
          </dsgn>
          <expr pos="16:9" pos1="16:10">
            <number text="1" pos="16:10"/>
          </expr>
        </assignstmt>
      </compoundstmt>
    </casestmt>
    <vbforstmt pos="18:1">
      <ident text="i" pos="18:6"/>
      <expr pos="18:9" pos1="18:10">
        <number text="1" pos="18:10"/>
      </expr>
      <expr pos="18:14" pos1="18:16">
        <number text="10" pos="18:16"/>
      </expr>
      <expr pos="18:22" pos1="18:23">
        <number text="2" pos="18:23"/>
      </expr>
      <compoundstmt pos="19:3">
        <assignstmt pos="19:3">
          <dsgn pos="19:3">
            <node text="s" pos="19:4"/>
          </dsgn>
          <expr pos="19:7" pos1="20:8">
            <dsgn pos="19:7">
              <node text="s" pos="19:8"/>
            </dsgn>
            <op text="strcat" pos="19:10"/>
            <string text="'x'" pos="19:14"/>
            <op text="+" pos="19:16"/>
            <string text="'y'" pos="20:8"/>
          </expr>
        </assignstmt>
      </compoundstmt>
    </vbforstmt>
    <repeatstmt pos="22:1">
      <compoundstmt pos="22:3">
        <assignstmt pos="23:3">
          <dsgn pos="23:3">
            <node text="a" pos="23:4"/>
          </dsgn>
          <expr pos="23:7" pos1="23:12">
            <dsgn pos="23:7">
              <node text="a" pos="23:8"/>
            </dsgn>
            <op text="div" pos="23:10"/>
            <number text="2" pos="23:12"/>
          </expr>
        </assignstmt>
      </compoundstmt>
      <expr pos="24:12" pos1="24:18">
        <dsgn pos="24:12">
          <node text="a" pos="24:13"/>
        </dsgn>
        <op text="&#60;&#62;" pos="24:16"/>
        <number text="0" pos="24:18"/>
      </expr>
      <inverse text="" pos="24:18"/>
    </repeatstmt>
    <procedure pos="25:1">
      <name text="P" pos="25:6"/>
      <parameters pos="25:6">
        <varparams pos="25:7"/>
        <var pos="25:13">
          <ident text="x" pos="25:14"/>
        </var>
        <var pos="25:16">
          <ident text="y" pos="25:17"/>
          <type text="String" pos="25:27"/>
        </var>
      </parameters>
      <compoundstmt pos="26:3">
        <assignstmt pos="26:3">
          <dsgn pos="26:3">
            <node text="x" pos="26:4"/>
          </dsgn>
          <expr pos="26:7" pos1="26:8">
            <dsgn pos="26:7">
              <node text="y" pos="26:8"/>
            </dsgn>
          </expr>
        </assignstmt>
      </compoundstmt>
      <exit pos="27:5"/>
    </procedure>
    <function pos="28:1">
      <name text="F" pos="28:11"/>
      <parameters pos="28:11">
        <var pos="28:12">
          <ident text="x" pos="28:13"/>
        </var>
      </parameters>
      <type text="Integer" pos="28:25"/>
      <compoundstmt pos="29:3">
        <return pos="29:3">
          <expr pos="29:10" pos1="29:17">
            <dsgn pos="29:10">
              <node text="x" pos="29:11"/>
            </dsgn>
            <op text="mod" pos="29:15"/>
            <number text="2" pos="29:17"/>
          </expr>
        </return>
      </compoundstmt>
      <exit pos="30:5"/>
    </function>
  </compoundstmt>
  <types>
    <decimal type="extended"/>
  </types>
</program>
