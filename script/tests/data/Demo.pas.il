<?xml version="1.0"?>
<program>
  <const pos="2:7">
    <ident text="Max" pos="2:10"/>
    <expr pos="2:13" pos1="2:15">
      <number text="10" pos="2:15"/>
    </expr>
  </const>
  <var pos="3:5">
    <ident text="i" pos="3:6"/>
    <ident text="j" pos="3:9"/>
    <type text="Integer" pos="3:18"/>
  </var>
  <var pos="3:20">
    <ident text="s" pos="3:21"/>
    <type text="String" pos="3:29"/>
    <init pos="3:30">
      <expr pos="3:32" pos1="3:35">
        <string text="'a'" pos="3:35"/>
      </expr>
    </init>
  </var>
  <var pos="4:3">
    <ident text="a" pos="4:4"/>
    <array pos="4:6">
      <dim pos="4:13">
        <expr pos="4:13" pos1="4:14">
          <number text="1" pos="4:14"/>
        </expr>
        <expr pos="4:16" pos1="4:17">
          <number text="3" pos="4:17"/>
        </expr>
      </dim>
    </array>
    <type text="Integer" pos="4:29"/>
  </var>
  <procedure pos="5:1">
    <name text="P" pos="5:12"/>
    <parameters pos="5:12">
      <varparams pos="5:13"/>
      <var pos="5:17">
        <ident text="x" pos="5:18"/>
        <ident text="y" pos="5:21"/>
        <type text="Integer" pos="5:30"/>
      </var>
      <var pos="5:38">
        <ident text="z" pos="5:39"/>
        <type text="String" pos="5:47"/>
        <init pos="5:48">
          <expr pos="5:50" pos1="5:53">
            <string text="'q'" pos="5:53"/>
          </expr>
        </init>
      </var>
    </parameters>
    <compoundstmt pos="6:1">
      <assignstmt pos="7:3">
        <dsgn pos="7:3">
          <node text="x" pos="7:4"/>
        </dsgn>
        <expr pos="7:8" pos1="7:9">
          <dsgn pos="7:8">
            <node text="y" pos="7:9"/>
          </dsgn>
        </expr>
      </assignstmt>
    </compoundstmt>
  </procedure>
  <compoundstmt pos="9:1">
    <ifstmt pos="10:3">
      <expr pos="10:6" pos1="10:11">
        <dsgn pos="10:6">
          <node text="i" pos="10:7"/>
        </dsgn>
        <op text="&#62;" pos="10:9"/>
        <number text="1" pos="10:11"/>
      </expr>
      <thenstmt pos="10:17">
        <assignstmt pos="10:17">
          <dsgn pos="10:17">
            <node text="j" pos="10:18"/>
          </dsgn>
          <expr pos="10:22" pos1="10:23">
            <number text="2" pos="10:23"/>
          </expr>
        </assignstmt>
      </thenstmt>
      <elsestmt pos="10:29">
        <assignstmt pos="10:29">
          <dsgn pos="10:29">
            <node text="j" pos="10:30"/>
          </dsgn>
          <expr pos="10:34" pos1="10:35">
            <number text="3" pos="10:35"/>
          </expr>
        </assignstmt>
      </elsestmt>
    </ifstmt>
    <casestmt pos="11:3">
      <expr pos="11:8" pos1="11:9">
        <dsgn pos="11:8">
          <node text="i" pos="11:9"/>
        </dsgn>
      </expr>
      <caseselector pos="12:5">
        <set pos="12:5">
          <expr pos="12:5" pos1="12:6">
            <number text="1" pos="12:6"/>
          </expr>
          <expr pos="12:8" pos1="12:9">
            <number text="2" pos="12:9"/>
          </expr>
          <range text="." pos="12:10"/>
          <expr pos="12:11" pos1="12:12">
            <number text="4" pos="12:12"/>
          </expr>
        </set>
        <assignstmt pos="12:14">
          <dsgn pos="12:14">
            <node text="j" pos="12:15"/>
          </dsgn>
          <expr pos="12:19" pos1="12:20">
            <number text="0" pos="12:20"/>
          </expr>
        </assignstmt>
      </caseselector>
      <caseselector pos="13:5">
        <set pos="13:5">
          <expr pos="13:5" pos1="13:6">
            <number text="5" pos="13:6"/>
          </expr>
        </set>
        <assignstmt pos="13:8">
          <dsgn pos="13:8">
            <node text="j" pos="13:9"/>
          </dsgn>
          <expr pos="13:13" pos1="13:14">
            <number text="1" pos="13:14"/>
          </expr>
        </assignstmt>
      </caseselector>
      <assignstmt pos="14:8">
        <dsgn pos="14:8">
          <node text="j" pos="14:9"/>
        </dsgn>
        <expr pos="14:13" pos1="14:14">
          <number text="2" pos="14:14"/>
        </expr>
      </assignstmt>
    </casestmt>
    <repeatstmt pos="16:3">
      <assignstmt pos="16:10">
        <dsgn pos="16:10">
          <node text="i" pos="16:11"/>
        </dsgn>
        <expr pos="16:15" pos1="16:20">
          <dsgn pos="16:15">
            <node text="i" pos="16:16"/>
          </dsgn>
          <op text="+" pos="16:18"/>
          <number text="1" pos="16:20"/>
        </expr>
      </assignstmt>
      <expr pos="16:27" pos1="16:35">
        <dsgn pos="16:27">
          <node text="i" pos="16:28"/>
        </dsgn>
        <op text="&#62;=" pos="16:31"/>
        <dsgn pos="16:32">
          <node text="Max" pos="16:35"/>
        </dsgn>
      </expr>
    </repeatstmt>
    <whilestmt pos="17:3">
      <expr pos="17:9" pos1="17:15">
        <dsgn pos="17:9">
          <node text="i" pos="17:10"/>
        </dsgn>
        <op text="&#60;" pos="17:12"/>
        <number text="20" pos="17:15"/>
      </expr>
      <assignstmt pos="17:19">
        <dsgn pos="17:19">
          <node text="i" pos="17:20"/>
        </dsgn>
        <expr pos="17:24" pos1="17:29">
          <dsgn pos="17:24">
            <node text="i" pos="17:25"/>
          </dsgn>
          <op text="*" pos="17:27"/>
          <number text="2" pos="17:29"/>
        </expr>
      </assignstmt>
    </whilestmt>
    <forstmt pos="18:3">
      <ident text="i" pos="18:8"/>
      <expr pos="18:12" pos1="18:14">
        <number text="10" pos="18:14"/>
      </expr>
      <downto text="downto" pos="18:21"/>
      <expr pos="18:22" pos1="18:23">
        <number text="1" pos="18:23"/>
      </expr>
      <callstmt pos="18:27">
        <dsgn pos="18:27">
          <node text="P" pos="18:28"/>
          <expr pos="18:29" pos1="18:30">
            <dsgn pos="18:29">
              <node text="i" pos="18:30"/>
            </dsgn>
          </expr>
          <expr pos="18:32" pos1="18:33">
            <dsgn pos="18:32">
              <node text="j" pos="18:33"/>
            </dsgn>
          </expr>
        </dsgn>
      </callstmt>
    </forstmt>
    <trystmt pos="19:3">
      <assignstmt pos="19:7">
        <dsgn pos="19:7">
          <node text="j" pos="19:8"/>
        </dsgn>
        <expr pos="19:12" pos1="19:13">
          <number text="1" pos="19:13"/>
        </expr>
      </assignstmt>
      <finallystmt pos="19:22">
        <assignstmt pos="19:22">
          <dsgn pos="19:22">
            <node text="j" pos="19:23"/>
          </dsgn>
          <expr pos="19:27" pos1="19:28">
            <number text="2" pos="19:28"/>
          </expr>
        </assignstmt>
      </finallystmt>
    </trystmt>
    <with pos="20:3">
      <dsgn pos="20:8">
        <node text="a" pos="20:9"/>
      </dsgn>
      <break pos="20:13"/>
    </with>
    <assignstmt pos="21:3">
      <dsgn pos="21:3">
        <node text="s" pos="21:4"/>
      </dsgn>
      <expr pos="21:8" pos1="21:30">
        <dsgn pos="21:20">
          <node text="Get" pos="21:20"/>
          <expr pos="21:20">
            <string text="'Data.&#34;Name&#34;'" pos="21:20"/>
          </expr>
        </dsgn>
        <op text="+" pos="21:23"/>
        <set pos="21:25">
          <expr pos="21:25" pos1="21:26">
            <number text="1" pos="21:26"/>
          </expr>
          <expr pos="21:28" pos1="21:29">
            <number text="2" pos="21:29"/>
          </expr>
        </set>
      </expr>
    </assignstmt>
    <assignstmt pos="22:3">
      <dsgn pos="22:3">
        <node text="j" pos="22:4"/>
      </dsgn>
      <expr pos="22:8" pos1="22:10">
        <dsgn pos="22:8">
          <addr text="@" pos="22:9"/>
          <node text="P" pos="22:10"/>
        </dsgn>
      </expr>
    </assignstmt>
  </compoundstmt>
  <types/>
</program>
