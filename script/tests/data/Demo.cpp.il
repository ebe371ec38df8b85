<?xml version="1.0"?>
<program>
  <uses unit="unit.cpp">
    <program>
      <var pos="1:1">
        <type text="int" pos="1:4"/>
        <ident text="u" pos="1:6"/>
      </var>
      <compoundstmt pos="2:1"/>
      <types>
        <int type="integer"/>
        <long type="integer"/>
        <void type="integer"/>
        <bool type="boolean"/>
        <float type="extended"/>
      </types>
    </program>
  </uses>
  <const pos="2:9">
    <ident text="Max" pos="2:12"/>
    <expr pos="2:13" pos1="2:15">
      <number text="10" pos="2:15"/>
    </expr>
  </const>
  <var pos="3:1">
    <type text="int" pos="3:4"/>
    <ident text="i" pos="3:6"/>
    <init pos="3:7">
      <expr pos="3:9" pos1="3:10">
        <number text="0" pos="3:10"/>
      </expr>
    </init>
    <ident text="a" pos="3:13"/>
    <array pos="3:13">
      <dim pos="3:14">
        <expr pos="3:14" pos1="3:15">
          <number text="3" pos="3:15"/>
        </expr>
      </dim>
    </array>
  </var>
  <function pos="4:1">
    <type text="void" pos="4:5"/>
    <name text="f" pos="4:7"/>
    <parameters pos="4:7">
      <var pos="4:8">
        <type text="int" pos="4:11"/>
        <varparam text="&#38;" pos="4:13"/>
        <ident text="x" pos="4:14"/>
      </var>
      <var pos="4:16">
        <type text="string" pos="4:22"/>
        <ident text="s" pos="4:24"/>
        <init pos="4:25">
          <expr pos="4:27" pos1="4:32">
            <string text="'a&#10;'" pos="4:32"/>
          </expr>
        </init>
      </var>
    </parameters>
    <compoundstmt pos="5:1">
      <assignstmt pos="6:3">
        <dsgn pos="6:3">
          <node text="x" pos="6:4"/>
        </dsgn>
        <modificator text="+" pos="6:6"/>
        <expr pos="6:8" pos1="6:9">
          <number text="2" pos="6:9"/>
        </expr>
      </assignstmt>
      <return pos="7:3"/>
    </compoundstmt>
  </function>
  <compoundstmt pos="9:1">
    <callstmt pos="10:3">
      <dsgn pos="10:3">
        <node text="i" pos="10:4"/>
      </dsgn>
      <modificator text="+" pos="10:6"/>
    </callstmt>
    <casestmt pos="11:3">
      <expr pos="11:11" pos1="11:12">
        <dsgn pos="11:11">
          <node text="i" pos="11:12"/>
        </dsgn>
      </expr>
      <caseselector pos="11:16">
        <set pos="11:21">
          <expr pos="11:21" pos1="11:22">
            <number text="1" pos="11:22"/>
          </expr>
          <expr pos="11:24" pos1="11:25">
            <number text="2" pos="11:25"/>
          </expr>
        </set>
        <callstmt pos="11:27">
          <dsgn pos="11:27">
            <node text="f" pos="11:28"/>
            <expr pos="11:29" pos1="11:30">
              <dsgn pos="11:29">
                <node text="i" pos="11:30"/>
              </dsgn>
            </expr>
          </dsgn>
        </callstmt>
      </caseselector>
      <assignstmt pos="11:42">
        <dsgn pos="11:42">
          <node text="i" pos="11:43"/>
        </dsgn>
        <expr pos="11:46" pos1="11:47">
          <number text="0" pos="11:47"/>
        </expr>
      </assignstmt>
    </casestmt>
    <repeatstmt pos="12:3">
      <callstmt pos="12:6">
        <dsgn pos="12:6">
          <node text="i" pos="12:7"/>
        </dsgn>
        <modificator text="-" pos="12:9"/>
      </callstmt>
      <expr pos="12:18" pos1="12:23">
        <dsgn pos="12:18">
          <node text="i" pos="12:19"/>
        </dsgn>
        <op text="&#62;" pos="12:21"/>
        <number text="0" pos="12:23"/>
      </expr>
      <inverse text="" pos="12:23"/>
    </repeatstmt>
    <cppforstmt pos="13:3">
      <compoundstmt pos="13:8">
        <assignstmt pos="13:8">
          <dsgn pos="13:8">
            <node text="i" pos="13:9"/>
          </dsgn>
          <expr pos="13:12" pos1="13:13">
            <number text="0" pos="13:13"/>
          </expr>
        </assignstmt>
        <var pos="13:15">
          <type text="int" pos="13:18"/>
          <ident text="k" pos="13:20"/>
          <init pos="13:21">
            <expr pos="13:23" pos1="13:24">
              <number text="1" pos="13:24"/>
            </expr>
          </init>
        </var>
      </compoundstmt>
      <expr pos="13:26" pos1="13:32">
        <dsgn pos="13:26">
          <node text="i" pos="13:27"/>
        </dsgn>
        <op text="&#60;&#62;" pos="13:30"/>
        <number text="3" pos="13:32"/>
      </expr>
      <compoundstmt pos="13:34">
        <callstmt pos="13:34">
          <dsgn pos="13:34">
            <node text="i" pos="13:35"/>
          </dsgn>
          <modificator text="+" pos="13:37"/>
        </callstmt>
      </compoundstmt>
      <assignstmt pos="13:39">
        <dsgn pos="13:39">
          <node text="a" pos="13:40"/>
          <node text="[" pos="13:41"/>
          <expr pos="13:41" pos1="13:42">
            <dsgn pos="13:41">
              <node text="i" pos="13:42"/>
            </dsgn>
          </expr>
          <expr pos="13:44" pos1="13:45">
            <number text="0" pos="13:45"/>
          </expr>
        </dsgn>
        <expr pos="13:49" pos1="13:69">
          <new pos="13:49">
            <dsgn pos="13:53">
              <node text="TObject" pos="13:60"/>
              <expr pos="13:61" pos1="13:68">
                <dsgn pos="13:61">
                  <node text="i" pos="13:62"/>
                </dsgn>
                <op text="and" pos="13:65"/>
                <op text="not" pos="13:67"/>
                <dsgn pos="13:67">
                  <node text="k" pos="13:68"/>
                </dsgn>
              </expr>
            </dsgn>
          </new>
        </expr>
      </assignstmt>
    </cppforstmt>
    <trystmt pos="14:3">
      <compoundstmt pos="14:7"/>
      <exceptstmt pos="14:18">
        <compoundstmt pos="14:18">
          <delete pos="14:20">
            <dsgn pos="14:27">
              <node text="a" pos="14:28"/>
            </dsgn>
          </delete>
        </compoundstmt>
      </exceptstmt>
    </trystmt>
    <ifstmt pos="15:3">
      <expr pos="15:7" pos1="15:16">
        <dsgn pos="15:7">
          <node text="i" pos="15:8"/>
        </dsgn>
        <op text="=" pos="15:11"/>
        <number text="$1F" pos="15:16"/>
      </expr>
      <thenstmt pos="15:18">
        <empty pos="15:18"/>
      </thenstmt>
      <elsestmt pos="15:25">
        <return pos="15:25">
          <expr pos="15:32" pos1="15:37">
            <dsgn pos="15:32">
              <node text="i" pos="15:33"/>
            </dsgn>
            <op text="mod" pos="15:35"/>
            <number text="2" pos="15:37"/>
          </expr>
        </return>
      </elsestmt>
    </ifstmt>
  </compoundstmt>
  <types>
    <int type="integer"/>
    <long type="integer"/>
    <void type="integer"/>
    <bool type="boolean"/>
    <float type="extended"/>
  </types>
</program>
